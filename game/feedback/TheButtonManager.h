#pragma once
// The rating, more-games and power-game buttons of the home, pause and win menus, and the
// feedback e-mail. The menus bind their buttons to these; none needs an object of its own.

#include <string>

class TheButtonManager {
public:
    // Templates of the promoted-app screens these buttons open.
    static constexpr const char* kMoreGamesTemplate = "Prefabs/Popups/MoreGames";
    static constexpr const char* kPowerGameTemplate = "Prefabs/Popups/PowerGame";

    static void OnClickBtn_MoreGame();
    static void OnClickBtn_PowerGame();
    static void OnClickBtn_Rate_HomeScene();
    static void OnClickBtn_Rate_MenuPause();
    static void OnClickBtn_Rate_MenuWin();
    // Opens the map's star prompt unless it is open already.
    static void ShowRatePop();
};

class TheEmailController {
public:
    static void OnClickBtn_SendFeedback();
    // Hides the feedback panel (the object "FeedbackPanel") when one is shown.
    static void OnClickBtn_Close();
    static bool SendEmail(const std::string& email, const std::string& subject, const std::string& body);
    // Query escaping, with "+" written as "%20" so mail programs show spaces.
    static std::string MyEscapeURL(const std::string& url);
    // The "mailto:" address SendEmail opens.
    static std::string MailtoUrl(const std::string& email, const std::string& subject,
                                 const std::string& body);
    // The feedback mail's subject and body for the present player and screen.
    static std::string FeedbackSubject();
    static std::string FeedbackBody();
};
