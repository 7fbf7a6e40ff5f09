/*
 * Builds and runs three popups: the list of other apps, the single-app offer and the update
 * prompt. Each Make function wires a controller to its labels and buttons while the object is
 * inactive, and the controller's Start then fills in the contents. The first two read the tables
 * of ControllerServer, the third asks UpdateGameController for versions. Buttons reach their
 * controllers through handles or static functions, and popups are closed by object name, so the
 * kObjectName constants have to match the names given to PopupKit::Root plus "(Clone)".
 */
#include "game/feedback/PromotedAppPopups.h"

#include <cstdio>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/services/Services.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/ads/HouseAdverts.h"
#include "game/ads/PopupKit.h"
#include "game/audio/AudioManager.h"
#include "game/feedback/TheButtonManager.h"
#include "game/hud/UIKit.h"
#include "game/online/ControllerServer.h"
#include "game/play/Configure.h"

using namespace engine;
using namespace UIKit;

namespace {

const Vector2 kMid{0.5f, 0.5f};

// Our own art for the apps we know; others get the generic icon.
SpriteRef IconFor(const std::string& package) {
    // Later choices override earlier ones: the generic icon, then a built-in app with art of its
    // own, then the game's icon when the package is this game's.
    std::string art = "Art/Adverts/IconGeneric.svg";
    for (const PromotedApp& a : HouseAdverts::BuiltInApps())
        if (a.package == package && !a.icon.empty()) art = a.icon;
    if (Configure::instance && package == Configure::instance->strPackageId)
        art = "Art/Adverts/IconSweetfall.svg";
    auto s = std::make_shared<Sprite>();
    s->path = art;
    s->size = {2.8f, 2.8f};
    return s;
}

void OpenStorePage(const std::string& package) {
    const std::string url = ControllerServer::StorePageUrl(package);
    // An empty address means there is no page to show, so the click has no further effect.
    if (!url.empty()) Platform::Current().OpenURL(url);
}

void ClickSound() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}

GameObject* MakeMoreGames(Transform* parent) {
    ui::Image* root = PopupKit::Root(parent, "MoreGames", {640, 960});
    GameObject* go = root->gameObject();
    // Kept inactive until txtVersion and content are set: Start rebuilds the list, and
    // EnableMoreGame returns at once when content is null.
    go->SetActive(false);
    auto* more = go->AddComponent<MoreGameController>();
    Transform* t = root->transform();
    Label(t, "Title", "More games", 46, kMid, {560, 70}, {0, 420}, kText);
    more->txtVersion = Label(t, "Version", "", 22, kMid, {560, 30}, {0, 372}, kGrey);

    ui::Image* view = Panel(t, "Scroll View", kMid, {580, 700}, {0, -20}, Color{1, 1, 1, 0.35f});
    // The height for zero rows is only a starting value; EnableMoreGame sets the real one.
    more->content = MakeScroll(view, {0.5f, 1}, {580, MoreGameController::ContentHeight(0)}).content;

    Button(t, "BtnClose", "Close", kMid, {240, 86}, {0, -420}, kButton, [] {
        if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
        PopupKit::Close(MoreGameController::kObjectName);
    });
    go->SetActive(true);
    return go;
}

GameObject* MakePowerGame(Transform* parent) {
    ui::Image* root = PopupKit::Root(parent, "PowerGame", {620, 820});
    GameObject* go = root->gameObject();
    go->SetActive(false);
    auto* ads = go->AddComponent<AdsGameController>();
    Handle<AdsGameController> self = ads;
    // Wraps a member function as a button callback. It holds a handle instead of the raw pointer,
    // so a click that arrives after the controller is gone does nothing.
    auto call = [self](void (AdsGameController::*f)()) {
        return [self, f] {
            if (AdsGameController* c = self.get()) (c->*f)();
        };
    };
    Transform* t = root->transform();
    Label(t, "Title", "Try our other game", 40, kMid, {560, 60}, {0, 350}, kText);
    ui::Image* shot = Panel(t, "Screenshot", kMid, {300, 300}, {0, 120}, Color::White());
    shot->preserveAspect = true;
    // The picture is only for show and takes no pointer input.
    shot->raycastTarget = false;
    ads->imgScreenshot = shot;
    ads->txtName = Label(t, "Name", "", 40, kMid, {560, 60}, {0, -80}, kText);
    Button(t, "BtnYes", "Get it", kMid, {250, 96}, {-135, -220}, kButtonGreen,
           call(&AdsGameController::OnClickBtn_Yes));
    Button(t, "BtnNo", "Quit game", kMid, {250, 96}, {135, -220}, kButtonBlue,
           call(&AdsGameController::OnClickBtn_No));
    Button(t, "BtnClose", "Back", kMid, {240, 80}, {0, -340}, kButton,
           call(&AdsGameController::OnClickBtn_Close));
    go->SetActive(true);
    return go;
}

GameObject* MakeUpdatePopup(Transform* parent) {
    ui::Image* root = PopupKit::Root(parent, "UpdatePopup", {620, 640});
    GameObject* go = root->gameObject();
    // Start writes the version lines through the three text handles, so they must be set before
    // the object becomes active.
    go->SetActive(false);
    auto* popup = go->AddComponent<UpdatePopupController>();
    Handle<UpdatePopupController> self = popup;
    auto call = [self](void (UpdatePopupController::*f)()) {
        return [self, f] {
            if (UpdatePopupController* c = self.get()) (c->*f)();
        };
    };
    Transform* t = root->transform();
    Label(t, "Title", "A new version is here", 42, kMid, {560, 60}, {0, 240}, kText);
    popup->txtCurrent = Label(t, "Current", "", 28, kMid, {560, 40}, {0, 150}, kGrey);
    popup->txtServer = Label(t, "Server", "", 32, kMid, {560, 44}, {0, 96}, kText);
    popup->txtBehind = Label(t, "Behind", "", 26, kMid, {560, 40}, {0, 30}, kGrey);
    Button(t, "BtnUpdateNow", "Update now", kMid, {320, 100}, {0, -110}, kButtonGreen,
           call(&UpdatePopupController::OnClickBtnPopup_UpdateNow));
    Button(t, "BtnNoThanks", "No thanks", kMid, {260, 80}, {0, -230}, kButton,
           call(&UpdatePopupController::OnClickBtnPopup_NoThanks));
    go->SetActive(true);
    return go;
}

}  // namespace

// --- more games ----------------------------------------------------------------------------------

void MoreGameController::Start() {
    EnableMoreGame();
    Handle<MoreGameController> self = this;
    // A new picture rebuilds the whole list instead of patching one row. The returned id is kept
    // so that OnDestroy can take the listener off again.
    m_pictureListener = ControllerServer::OnAppPictureArrived.Add([self] {
        if (MoreGameController* c = self.get()) c->EnableMoreGame();
    });
}

void MoreGameController::OnDestroy() {
    // Zero means no listener was added, which is the case when Start never ran.
    if (m_pictureListener) ControllerServer::OnAppPictureArrived.Remove(m_pictureListener);
}

void MoreGameController::EnableMoreGame() {
    ui::RectTransform* crt = content.get();
    if (!crt) return;
    // The loop runs over a copy of the child list, so destroying rows can't disturb the iteration.
    for (Transform* row : std::vector<Transform*>(crt->transform()->children()))
        engine::Destroy(row->gameObject());
    const ControllerServer* cs = ControllerServer::Instance;
    char version[32];
    // "%g" drops trailing zeros and rounds to six significant digits, so the float 1.1 prints as
    // "1.1" without its binary rounding error.
    std::snprintf(version, sizeof version, "%g", double(DataManager::GetClientVersion()));
    if (ui::Text* v = txtVersion.get()) v->text = std::string("Version ") + version;
    // Takes the smaller of the stated count and the table's real size, which keeps the index below
    // in range. Without a server object the list is empty.
    const int rows = cs ? std::min<int>(cs->iCountSS_MG, int(cs->m_pStructItemMG.size())) : 0;
    // Three rows give 3 * 170 + 110 = 620.
    crt->sizeDelta = {crt->sizeDelta.x, ContentHeight(rows)};
    for (int i = 0; i < rows; ++i) {
        const MGAppItemInfo& item = cs->m_pStructItemMG[size_t(i)];
        // The row's centre, measured down from the top edge of the content. Half the extra height
        // goes above the rows: row 0 sits at -55 - 85 = -140 and row 1 at -310. A row is drawn 14
        // units shorter than its slot, which leaves the gap between neighbours.
        const float y = -kContentExtra / 2 - kRowHeight * (float(i) + 0.5f);
        // Copied because the callback outlives this loop and shouldn't depend on the table staying
        // as it is.
        const std::string package = item.strPack;
        ui::AnimatedButton* row = Button(crt->transform(), "MGItem", "", {0.5f, 1}, {560, kRowHeight - 14},
                                         {0, y}, Color::White(), [package] { OnClickItem(package); });
        // The button's own "Text" label is dropped, as the row gets separate name and description
        // labels.
        if (Transform* label = row->transform()->Find("Text")) engine::Destroy(label->gameObject());
        Transform* r = row->transform();
        ui::Image* icon = Panel(r, "Icon", {0, 0.5f}, {120, 120}, {80, 0}, Color::White());
        // Until the app's own picture is there, bundled art stands in; the listener added in Start
        // then brings the rebuild that swaps it.
        icon->sprite = item.spriteIcon ? item.spriteIcon : IconFor(package);
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        ui::Text* title = Label(r, "Name", item.strName.empty() ? "App Name Loading..." : item.strName, 32,
                                {0, 0.5f}, {380, 44}, {350, 26}, kText);
        title->alignment = ui::TextAnchor::MiddleLeft;
        ui::Text* description =
            Label(r, "Description", item.strDescription, 22, {0, 0.5f}, {380, 70}, {350, -28}, kGrey);
        description->alignment = ui::TextAnchor::UpperLeft;
        description->bold = false;
        description->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    }
}

void MoreGameController::DisableMoreGame() {
    PopupKit::Close(kObjectName);
}

// Static, so a row needs only its package name and no handle to the controller.
void MoreGameController::OnClickItem(const std::string& package) {
    ClickSound();
    Debug::Log("CLick Android");
    OpenStorePage(package);
}

// --- the power-game dialog -----------------------------------------------------------------------

void AdsGameController::EnableAdsGame() {
    const ControllerServer* cs = ControllerServer::Instance;
    // Same bound as in the more-games list: never more than the table holds, and 0 without a
    // server object.
    const int count = cs ? std::min<int>(cs->iCountSS_AG, int(cs->m_pStructItemAG.size())) : 0;
    if (count == 0) {
        // A table with no records: nothing is shown.
        PopupKit::Close(kObjectName);
        return;
    }
    const AGAppItemInfo& item = cs->m_pStructItemAG[size_t(Random::Range(0, count))];
    strName = item.strName;
    // The chosen package is remembered here because OnClickBtn_Yes opens its page later, without
    // looking at the table again.
    strPack = item.strPack;
    if (ui::Text* t = txtName.get()) t->text = strName;
    if (ui::Image* shot = imgScreenshot.get())
        shot->sprite = item.spriteSS ? item.spriteSS : IconFor(strPack);
}

void AdsGameController::OnClickBtn_Yes() {
    ClickSound();
    OpenStorePage(strPack);
}

void AdsGameController::OnClickBtn_No() {
    ClickSound();
    // This button ends the whole game, while OnClickBtn_Close only dismisses the dialog.
    Platform::Current().Quit();
}

void AdsGameController::OnClickBtn_Close() {
    if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
    PopupKit::Close(kObjectName);
}

// --- the update prompt ----------------------------------------------------------------------------

void UpdatePopupController::ShowWhenDue() {
    // The search by name keeps a second prompt from being stacked on an open one.
    if (!UpdateGameController::IsUpdateDue() || GameObject::Find(kObjectName)) return;
    // Marked as shown only if the popup really opened, so a failed attempt doesn't use up the
    // reminder.
    if (Popups::Current().Open(kTemplate)) UpdateGameController::MarkShown();
}

void UpdatePopupController::Start() {
    const std::string current = Configure::instance ? Configure::instance->strAppVersion_AND : std::string();
    if (ui::Text* t = txtCurrent.get()) t->text = "Yours: " + UpdateGameController::PromptText(current);
    if (ui::Text* t = txtServer.get())
        t->text = "Newest: " + UpdateGameController::PromptText(UpdateGameController::ServerVersionText());
    const int behind = UpdateGameController::VersionsBehind();
    // Only exactly 1 takes the singular: "1 version behind", but "2 versions behind".
    if (ui::Text* t = txtBehind.get())
        t->text = std::to_string(behind) + (behind == 1 ? " version behind" : " versions behind");
}

void UpdatePopupController::OnClickBtnPopup_UpdateNow() {
    ClickSound();
    UpdateGameController::OnClickBtn_UPDATEGAME();
    PopupKit::Close(kObjectName);
}

void UpdatePopupController::OnClickBtnPopup_NoThanks() {
    if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
    PopupKit::Close(kObjectName);
}

// Ties each template path to the function that builds it. Two of the paths are constants of
// TheButtonManager, so code that opens those popups has to use the same constants.
void PromotedAppPopups::RegisterTemplates() {
    Templates::Register(UpdatePopupController::kTemplate, MakeUpdatePopup);
    Templates::Register(TheButtonManager::kMoreGamesTemplate, MakeMoreGames);
    Templates::Register(TheButtonManager::kPowerGameTemplate, MakePowerGame);
}
