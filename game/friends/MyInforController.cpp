/*
 * Builds and runs the profile popup and the two menus it opens, for the avatar and the country.
 * Edits are written straight into the shared player record pMe, and the isUpdateUserInfor flag of
 * ServerGameController marks them as waiting to be saved. The menus raise that flag as they close,
 * the name field when editing ends, and the profile's Save button then asks the server controller
 * to send the data. While enabled, the profile follows changes to the flag, avatar and country
 * through callbacks.
 */
#include "game/friends/MyInforController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/audio/AudioManager.h"
#include "game/data/StoreKeys.h"
#include "game/friends/FriendsKit.h"
#include "game/hud/UIKit.h"
#include "game/online/ClientGameController.h"
#include "game/online/ServerGameController.h"
#include "game/social/FBGraph.h"
#include "game/social/LoginFB.h"

using namespace engine;
using namespace UIKit;
using namespace FriendsKit;

namespace {

void Click() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}

// Null when there is no client or it has no player, so callers cover both cases with one check.
PlayerInfor* Me() {
    return ClientGameController::Instance ? ClientGameController::Instance->pMe.get() : nullptr;
}

// Cuts blanks, tabs and line ends from both sides. For "  Ann " b is 2, the last kept index is 4,
// and the length is 4 - 2 + 1 = 3. All-blank text returns early, because npos is no usable start.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string Upper(std::string s) {
    // toupper is undefined for most negative values, and a char outside ASCII may be negative, so
    // each one goes through unsigned char first.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Binds a component's method for use as a button or event callback. The handle turns the call into
// a no-op once the component is gone, so a listener may outlive its popup.
template <class C>
std::function<void()> Call(C* c, void (C::*f)()) {
    Handle<C> h = c;
    return [h, f] {
        if (C* x = h.get()) (x->*f)();
    };
}

}  // namespace

// --- the profile ---------------------------------------------------------------------------------

void MyInforController::OnEnable() {
    Fill();
    m_onUpdate = ServerGameController::OnUpdateUserInfor.Add(Call(this, &MyInforController::SaveButtonState));
    Handle<MyInforController> h = this;
    // An avatar change replaces the picture alone and leaves the name field as it is; a country
    // change goes through Fill, which resets that field to the name in pMe.
    m_onAvatar = ClientGameController::OnChangeAvatar.Add([h] {
        MyInforController* m = h.get();
        PlayerInfor* me = Me();
        if (m && me)
            if (auto* i = m->ImgAvata.get()) i->sprite = AvatarOf(ClientGameController::Instance->pMe);
    });
    m_onCountry = ClientGameController::OnChangeCountry.Add([h] {
        if (MyInforController* m = h.get()) m->Fill();
    });
    SaveButtonState();
}

// Takes off the listeners added in OnEnable; otherwise reopening would leave the old ones running
// beside the new.
void MyInforController::OnDisable() {
    ServerGameController::OnUpdateUserInfor.Remove(m_onUpdate);
    ClientGameController::OnChangeAvatar.Remove(m_onAvatar);
    ClientGameController::OnChangeCountry.Remove(m_onCountry);
}

// Copies pMe into the form. The name goes in twice, as the field's text and as its placeholder, so
// a field the player has emptied still shows the current name. The text is set without notifying,
// so filling the form does not count as an edit.
void MyInforController::Fill() {
    PlayerInfor* me = Me();
    if (!me) return;
    if (auto* t = txPlaceholder.get()) t->text = me->strName;
    if (auto* f = inputFName.get()) f->SetTextWithoutNotify(me->strName);
    if (auto* t = txID.get()) t->text = "ID: " + std::to_string(me->iIndex_Id);
    if (auto* t = txActiveLevel.get()) t->text = std::to_string(me->iLevel);
    if (auto* t = txStar.get()) t->text = std::to_string(me->iStar);
    if (auto* t = txCoin.get()) t->text = std::to_string(me->iCoin);
    const SpriteRef flag = FlagOf(me->strCountry_Code);
    if (auto* i = ImgCountryBtn.get()) i->sprite = flag;
    if (auto* i = ImgCountryShow.get()) i->sprite = flag;
    if (auto* t = txCountry.get()) t->text = me->strCountry_Code == "rd" ? "?" : Upper(me->strCountry_Code);
    if (auto* i = ImgAvata.get()) i->sprite = AvatarOf(ClientGameController::Instance->pMe);
}

void MyInforController::SaveButtonState() {
    Click();
    // With the flag set, the button is green and can be pressed, and the hand points at it. With
    // it clear, or without a server controller, the button is grey and locked and the hand is
    // hidden.
    const bool pending =
        ServerGameController::Instance && ServerGameController::Instance->isUpdateUserInfor();
    if (auto* b = btnSave.get()) {
        b->interactable = pending;
        if (auto* img = b->gameObject()->GetComponent<ui::Image>())
            img->color = pending ? kButtonGreen : kGrey;
    }
    if (GameObject* hand = objHandClickSave.get()) hand->SetActive(pending);
}

// Called when editing of the name field ends. An empty or all-blank entry is refused and pMe keeps
// its old name. Otherwise the trimmed name goes back into the field, the placeholder and pMe, and
// the flag is raised; the request itself is made in UpdateUserInforServer.
void MyInforController::Save_Name() {
    ui::InputField* f = inputFName.get();
    PlayerInfor* me = Me();
    if (!f || !me || f->text.empty()) return;
    const std::string typed = Trim(f->text);
    if (typed.empty()) return;
    f->SetTextWithoutNotify(typed);
    if (auto* t = txPlaceholder.get()) t->text = typed;
    me->strName = typed;
    if (ServerGameController::Instance) ServerGameController::Instance->isUpdateUserInfor(true);
}

void MyInforController::UpdateUserInforServer() {
    Click();
    if (ServerGameController::Instance)
        ServerGameController::Instance->SVF_UpdateUserInfor_NameAndIconAndCC();
}

void MyInforController::OnClickBtn_AddFriendByID() {
    Click();
    ui::InputField* f = inputFID.get();
    if (!f) return;
    const std::string id = Trim(f->text);
    // Nine digits keep the number at 999999999 or below, which fits a 32-bit int, and the digit
    // test refuses signs and letters, so stoi can neither throw nor overflow. Other input is
    // dropped without a message; "007" is sent as 7.
    if (id.empty() || id.size() > 9 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    if (ServerGameController::Instance)
        ServerGameController::Instance->SVF_SendRequestFriendByID(std::stoi(id));
}

void MyInforController::SetTextResult(const std::string& strText) {
    if (auto* t = txResultAddFriends.get()) t->text = strText;
}

void MyInforController::showMenuChangeAvatar() {
    Click();
    // A second tap while the menu is open finds it by name and opens no second copy.
    if (!GameObject::Find(ChangeAvatarController::kName))
        Popups::Current().Open(ChangeAvatarController::kTemplate);
}

void MyInforController::showChangeCountryPopup() {
    Click();
    if (!GameObject::Find(SelectCountryController::kName))
        Popups::Current().Open(SelectCountryController::kTemplate);
}

// --- the avatar menu -----------------------------------------------------------------------------

void ChangeAvatarController::CollectTicks() {
    // OnEnable and Start both call this; once the list is filled, later calls leave it alone.
    if (!arrTick.empty()) return;
    GameObject* content = objContent.get();
    if (!content) return;
    Transform* t = content->transform();
    for (int i = 0; i < std::min(20, t->childCount()); ++i) {
        Transform* item = t->GetChild(i);
        if (item->childCount() == 0) continue;
        // The tick has to be the item's first child, and its place in arrTick serves as the
        // avatar's slot. An item without children adds no entry, which would move the later slots
        // down by one.
        GameObject* tick = item->GetChild(0)->gameObject();
        tick->SetActive(false);
        arrTick.push_back(tick);
    }
}

void ChangeAvatarController::Start() {
    CollectTicks();
}

void ChangeAvatarController::OnEnable() {
    CollectTicks();
    PlayerInfor* me = Me();
    if (!me) return;
    // Noted so that closing can tell a real change from a return to the same avatar.
    iLastCurrentID = me->iIndex_Icon;
    for (auto& t : arrTick)
        if (GameObject* g = t.get()) g->SetActive(false);
    // Icon numbers start at 1 and slots at 0, so icon 7 ticks slot 6. A number with no slot, such
    // as 0, leaves every tick off.
    const int slot = me->iIndex_Icon - 1;
    if (slot >= 0 && slot < int(arrTick.size()))
        if (GameObject* g = arrTick[size_t(slot)].get()) g->SetActive(true);
}

// A tap takes effect at once: the tick moves, pMe gets the new icon number and the client is given
// its sprite. Raising the flag is left to CloseAndCheckUpdate, so trying several avatars in a row
// raises it at most once.
void ChangeAvatarController::OnClick_Selected(int iIndex) {
    ClientGameController* client = ClientGameController::Instance;
    if (!client || iIndex < 0 || iIndex >= int(arrTick.size())) return;
    for (auto& t : arrTick)
        if (GameObject* g = t.get()) g->SetActive(false);
    if (GameObject* g = arrTick[size_t(iIndex)].get()) g->SetActive(true);
    client->pMe->iIndex_Icon = iIndex + 1;
    client->changeAvataPMe(client->AvatarSprite(iIndex + 1));
}

// Compares with the icon noted in OnEnable: going from 3 to 5 and back to 3 marks nothing to save.
// The close button and Done both lead here.
void ChangeAvatarController::CloseAndCheckUpdate() {
    PlayerInfor* me = Me();
    if (me && me->iIndex_Icon != iLastCurrentID && ServerGameController::Instance)
        ServerGameController::Instance->isUpdateUserInfor(true);
    Popups::Current().Close(kName);
}

// --- the country menu ----------------------------------------------------------------------------

void SelectCountryController::OnEnable() {
    // On the first enable rows is still empty, and Start ticks the right row from the code stored
    // here. If the menu is enabled again, the loop sets the ticks on the rows that already exist.
    if (PlayerInfor* me = Me()) m_strLastSelectedCountry = me->strCountry_Code;
    for (auto& r : rows)
        if (ui::Toggle* t = r.get())
            t->SetIsOnWithoutNotify(t->gameObject()->name == m_strLastSelectedCountry);
}

void SelectCountryController::Start() {
    ClientGameController* client = ClientGameController::Instance;
    GameObject* content = pContant.get();
    if (!client || !content) return;
    const float rowH = 76;
    const size_t n = client->arrNamesFlag.size();
    auto* crt = ui::RectTransform::Of(content);
    // At 76 units a row, 10 flags need 760, exactly the height of the view; more than that scroll.
    crt->sizeDelta = {crt->sizeDelta.x, rowH * float(n)};
    Handle<SelectCountryController> self = this;
    for (size_t i = 0; i < n; ++i) {
        const std::string code = client->arrNamesFlag[i];
        // The row's object is named with its code. OnEnable and Select compare that name to find
        // the row to tick, so it must stay the bare lower-case code.
        ui::Image* bg = Panel(content->transform(), code, kMid, {460, rowH - 8}, {0, 0}, kRowColor);
        bg->transform()->localPosition = {0, -rowH * (float(i) + 0.5f), 0};  // under the content's top edge
        Slice(bg, "Art/PlayScene/UI/Button.svg", 0.3f, 20);
        // Read with the same index as arrNamesFlag, so both lists must keep the same order and
        // this one must be at least as long.
        Picture(bg->transform(), "Flag", client->arrSpritesFlag[i], {78, 52}, {-150, 0});
        ui::Text* label = Label(bg->transform(), "Label", Upper(code), 34, kMid, {160, 50}, {10, 0}, kText);
        (void)label;
        ui::Image* tick = Picture(bg->transform(), "Tick", Art("PlayScene/UI/Tick"), {48, 48}, {180, 0});
        auto* toggle = bg->gameObject()->AddComponent<ui::Toggle>();
        toggle->graphic = tick;
        // Set before the listener is added and without notifying, so the initial tick does not
        // count as a choice.
        toggle->SetIsOnWithoutNotify(code == m_strLastSelectedCountry);
        toggle->onValueChanged.AddListener([self, code](bool on) {
            if (SelectCountryController* s = self.get(); s && on) s->Select(Upper(code));
        });
        rows.push_back(toggle);
    }
}

// Takes the label as shown, in capitals, and lowers it to match the row names: "FR" becomes "fr".
// The choice stays in this menu until OnClickClose copies it to pMe.
void SelectCountryController::Select(const std::string& label) {
    std::string code = label;
    for (char& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
    m_strLastSelectedCountry = code;
    // One of many: the others go off.
    for (auto& r : rows)
        if (ui::Toggle* t = r.get()) t->SetIsOnWithoutNotify(t->gameObject()->name == code);
}

// A changed, non-empty choice goes to pMe, the stored preferences and the client before the flag
// is raised. pMe has to be written before changeCountryPMe, since a refill of the profile reads
// the code from there. An unchanged choice just closes the menu.
void SelectCountryController::OnClickClose() {
    ClientGameController* client = ClientGameController::Instance;
    if (client && m_strLastSelectedCountry != client->pMe->strCountry_Code &&
        !m_strLastSelectedCountry.empty()) {
        client->pMe->strCountry_Code = m_strLastSelectedCountry;
        StoreKeys::COUNTRY_CODE.Set(m_strLastSelectedCountry);
        PlayerPrefs::Save();
        client->changeCountryPMe();
        if (ServerGameController::Instance) ServerGameController::Instance->isUpdateUserInfor(true);
    }
    Popups::Current().Close(kName);
}

// --- templates ---------------------------------------------------------------------------------

namespace {

// The text area is 30 narrower and 10 lower than the box, so a 360 by 76 field leaves 330 by 66
// for typing. placeholderOut hands back the hint for callers that change it later, as the profile
// does with the name.
ui::InputField* Field(Transform* parent, const std::string& name, Vector2 size, Vector2 position,
                      const std::string& hint, ui::Text** placeholderOut = nullptr) {
    ui::Image* box = Panel(parent, name, kMid, size, position, Color::White());
    Slice(box, "Art/PlayScene/UI/Button.svg", 0.3f, 20);
    auto* field = box->gameObject()->AddComponent<ui::InputField>();
    ui::Text* ph = Label(box->transform(), "Placeholder", hint, 30, kMid, {size.x - 30, size.y - 10}, {0, 0},
                         {0.6f, 0.55f, 0.65f, 1});
    ph->alignment = ui::TextAnchor::MiddleLeft;
    ui::Text* text = Label(box->transform(), "Text", "", 30, kMid, {size.x - 30, size.y - 10}, {0, 0}, kText);
    text->alignment = ui::TextAnchor::MiddleLeft;
    field->textComponent = text;
    field->placeholder = ph;
    if (placeholderOut) *placeholderOut = ph;
    return field;
}

ui::Text* Caption(Transform* parent, const std::string& text, Vector2 position, int size = 28,
                  Vector2 box = {260, 40}) {
    ui::Text* t = Label(parent, "Caption", text, size, kMid, box, position, {0.45f, 0.25f, 0.45f, 1});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = size;
    return t;
}

GameObject* MakeProfile(Transform* parent) {
    MyInforController* c = nullptr;
    ui::Image* root = PopupRoot(parent, "MyInfor", {660, 1000}, "Profile", [] {
        if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
        Popups::Current().Close(MyInforController::kName);
    });
    // Inactive while it is built: OnEnable fills the form through the handles assigned below, so
    // it must not run before they exist. The last step switches the popup on, and both menus
    // follow the same order.
    root->gameObject()->SetActive(false);
    c = root->gameObject()->AddComponent<MyInforController>();
    Transform* t = root->transform();

    // Avatar and country, each opening its menu.
    auto* avatar = Button(t, "BtnAvatar", "", kMid, {180, 180}, {-190, 330}, Color::White(),
                          Call(c, &MyInforController::showMenuChangeAvatar));
    c->ImgAvata = Picture(avatar->transform(), "ImgAvata", Art("Avatars/Avatar1"), {160, 160}, {0, 0});
    Caption(t, "Tap to change", {-190, 222}, 22, {200, 30});
    auto* country = Button(t, "BtnCountry", "", kMid, {120, 84}, {-230, 140}, Color::White(),
                           Call(c, &MyInforController::showChangeCountryPopup));
    c->ImgCountryBtn =
        Picture(country->transform(), "ImgCountryBtn", Art("FlagsCountry/zz"), {96, 64}, {0, 0});
    c->txCountry = Label(t, "txCountry", "", 30, kMid, {90, 44}, {-130, 140}, kText);

    Caption(t, "Name", {90, 400});
    ui::Text* placeholder = nullptr;
    ui::InputField* name = Field(t, "InputName", {360, 76}, {100, 345}, "", &placeholder);
    name->characterLimit = 24;
    name->onEndEdit.AddListener([h = Handle<MyInforController>(c)](const std::string&) {
        if (MyInforController* m = h.get()) m->Save_Name();
    });
    c->inputFName = name;
    c->txPlaceholder = placeholder;
    c->txID = Label(t, "txID", "ID: 0", 30, kMid, {360, 44}, {100, 280}, kText);
    c->ImgCountryShow = Picture(t, "ImgCountryShow", Art("FlagsCountry/zz"), {48, 32}, {-50, 215});
    ui::Text* lvl = Label(t, "txActiveLevel", "1", 30, kMid, {80, 40}, {20, 215}, kText);
    c->txActiveLevel = lvl;
    Caption(t, "Level", {20, 180}, 22, {100, 30});
    Picture(t, "IconStar", Art("PlayScene/UI/StarGold"), {40, 40}, {100, 215});
    c->txStar = Label(t, "txStar", "0", 30, kMid, {80, 40}, {160, 215}, kText);
    Picture(t, "IconCoin", Art("PlayScene/UI/Coin"), {40, 40}, {215, 215});
    c->txCoin = Label(t, "txCoin", "0", 30, kMid, {90, 40}, {275, 215}, kText);

    auto* save = Button(t, "btnSave", "Save", kMid, {240, 84}, {100, 110}, kButtonGreen,
                        Call(c, &MyInforController::UpdateUserInforServer));
    c->btnSave = save;
    ui::Image* hand = Picture(t, "objHandClickSave", Art("PlayScene/Help/Hand"), {80, 80}, {260, 80});
    c->objHandClickSave = hand->gameObject();

    // Friends by id.
    Panel(t, "Divider", kMid, {560, 4}, {0, 30}, {0.8f, 0.6f, 0.75f, 1})->raycastTarget = false;
    Caption(t, "Add a friend by ID", {0, -20}, 30, {500, 44});
    ui::InputField* id = Field(t, "InputID", {340, 76}, {-90, -90}, "Friend's ID");
    id->contentType = ui::InputField::ContentType::IntegerNumber;
    // Matches the nine-digit test in OnClickBtn_AddFriendByID. Raising the limit here alone would
    // let the player type numbers that are then dropped.
    id->characterLimit = 9;
    c->inputFID = id;
    Button(t, "BtnAddFriend", "Add friend", kMid, {200, 84}, {190, -90}, kButtonBlue,
           Call(c, &MyInforController::OnClickBtn_AddFriendByID));
    // The label takes its object name from ServerGameController, so both sides share one spelling;
    // SetTextResult reaches it by handle.
    ui::Text* result =
        Label(t, ServerGameController::kProfileResultLine, "", 26, kMid, {580, 70}, {0, -175}, kText);
    result->resizeTextForBestFit = true;
    result->resizeTextMinSize = 16;
    result->resizeTextMaxSize = 26;
    result->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    c->txResultAddFriends = result;

    // The social login: only when it is configured.
    Panel(t, "Divider2", kMid, {560, 4}, {0, -225}, {0.8f, 0.6f, 0.75f, 1})->raycastTarget = false;
    auto* login = root->gameObject()->AddComponent<LoginFB>();
    auto* loginButton = Button(t, "BtnLogin", "Log in", kMid, {300, 90}, {0, -290}, kButtonBlue,
                               [h = Handle<LoginFB>(login)] {
                                   if (LoginFB* l = h.get()) l->LoginFacebook();
                               });
    login->loginfbbt = loginButton->gameObject();
    ui::Text* status = Label(t, "txLoginStatus", "", 26, kMid, {600, 100}, {0, -385}, kText);
    status->resizeTextForBestFit = true;
    status->resizeTextMinSize = 16;
    status->resizeTextMaxSize = 26;
    status->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    login->txLoginStatus = status;
    // Without a social login in this build the space tells how friends come together instead.
    ui::Text* hint =
        Label(t, "txShareHint", "Friends find you by your ID: share it with them, and add theirs above.", 28,
              kMid, {560, 110}, {0, -300}, {0.45f, 0.25f, 0.45f, 1});
    hint->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    // The hint takes the same stretch as the login button, y -300 against -290, so it is hidden
    // when a social login is configured.
    hint->gameObject()->SetActive(!FBGraph::Configured());
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

GameObject* MakeAvatarMenu(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "ChangeAvataMenu", {660, 760}, "Avatar", {});
    root->gameObject()->SetActive(false);
    auto* c = root->gameObject()->AddComponent<ChangeAvatarController>();
    Transform* t = root->transform();
    // PopupRoot was given no close action, so its BtnClose is found by name and bound here. A
    // plain close would skip the comparison and leave a new avatar unmarked for saving.
    if (auto* close = t->Find("BtnClose"))
        if (auto* b = close->gameObject()->GetComponent<ui::AnimatedButton>())
            b->onClick.AddListener(Call(c, &ChangeAvatarController::CloseAndCheckUpdate));
    GameObject* content = Group(t, "Content", kMid, {600, 600}, {0, -20});
    c->objContent = content;
    Handle<ChangeAvatarController> h = c;
    // Without a client 20 items are made; with one, as many as it has offline avatars, up to the
    // 20 that CollectTicks looks at.
    const int count = ClientGameController::Instance
                          ? int(ClientGameController::Instance->arrSpriteAvatarOffline.size())
                          : 20;
    for (int i = 0; i < std::min(20, count); ++i) {
        // Five to a row: i = 7 gives column 2 and row 1, so x = -240 + 240 = 0 and y = 225 - 150 =
        // 75.
        const float x = -240.f + 120.f * float(i % 5), y = 225.f - 150.f * float(i / 5);
        // The picture is the item itself, so its tick can be the first (and only) child.
        ui::Image* item = Panel(content->transform(), "Avatar" + std::to_string(i + 1), kMid, {108, 108},
                                {x, y}, Color::White());
        item->sprite = Art("Avatars/Avatar" + std::to_string(i + 1));
        item->preserveAspect = true;
        auto* b = item->gameObject()->AddComponent<ui::AnimatedButton>();
        b->onClick.AddListener([h, i] {
            if (ChangeAvatarController* m = h.get()) m->OnClick_Selected(i);
        });
        Picture(item->transform(), "Tick", Art("PlayScene/UI/Tick"), {50, 50}, {38, -38});
    }
    Button(t, "BtnDone", "Done", kMid, {220, 80}, {0, -330}, kButtonGreen,
           Call(c, &ChangeAvatarController::CloseAndCheckUpdate));
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

GameObject* MakeCountryMenu(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "SelectFlagPopup", {620, 1000}, "Country", {});
    root->gameObject()->SetActive(false);
    auto* c = root->gameObject()->AddComponent<SelectCountryController>();
    Transform* t = root->transform();
    if (auto* close = t->Find("BtnClose"))
        if (auto* b = close->gameObject()->GetComponent<ui::AnimatedButton>())
            b->onClick.AddListener(Call(c, &SelectCountryController::OnClickClose));
    ui::Image* view = Panel(t, "Scroll View", kMid, {520, 760}, {0, -20}, {0.42f, 0.22f, 0.45f, 0.12f});
    // The content starts 1 unit high; Start gives it its real height from the number of flags.
    c->pContant = MakeScroll(view, {0.5f, 1}, {520, 1}).content->gameObject();
    Button(t, "BtnDone", "Done", kMid, {220, 80}, {0, -445}, kButtonGreen,
           Call(c, &SelectCountryController::OnClickClose));
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

}  // namespace

namespace ProfileScreens {
// The builders are passed as functions, not called, so no popup is made here.
void Register() {
    Templates::Register(MyInforController::kTemplate, MakeProfile);
    Templates::Register(ChangeAvatarController::kTemplate, MakeAvatarMenu);
    Templates::Register(SelectCountryController::kTemplate, MakeCountryMenu);
}
}  // namespace ProfileScreens
