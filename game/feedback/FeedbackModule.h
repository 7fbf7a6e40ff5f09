#pragma once
// The wiring of the rating prompts, for the program's composition root.

namespace FeedbackModule {

// The templates of the two prompts ("Prefabs/Popups/RatePopup", "Prefabs/Popups/MenuRate").
void Register();
// Installs engine::Rating (when the board asks for a rating after a win).
void InstallServices();
// Makes LanguageHelp when none exists and reads the prompt texts of the system language.
void EnsureControllers();

}  // namespace FeedbackModule
