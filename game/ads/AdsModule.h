#pragma once
// The wiring of adverts, remote settings and analytics, for the program's composition root.

namespace AdsModule {

// The templates: the house advert card and banner, the analytics question.
void Register();
// Installs the advert service (AdmobManager behind engine::Adverts) and the analytics service
// (analytics.jsonl in the data directory, uploaded to the configured address with consent).
// Call after the settings object exists.
void InstallServices();
// Makes the long-lived AdmobManager when none exists (it fetches the remote settings when it
// starts).
void EnsureControllers();

}  // namespace AdsModule
