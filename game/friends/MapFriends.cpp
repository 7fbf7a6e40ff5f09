/*
 * Puts the friends data held by ClientGameController on the map and in the level popup. Each
 * component is built in code by a static factory that keeps handles to the pieces it creates, and
 * later calls fill those pieces, skipping any that are gone. The badge listens for friend changes
 * while it is enabled; a map figure waits to be given its data and opens its panel on a tap. The
 * leaderboard gathers scores and builds its cards when enabled and drops both when disabled, so
 * each opening starts from current data.
 */
#include "game/friends/MapFriends.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/friends/FriendsKit.h"
#include "game/hud/UIKit.h"
#include "game/online/ClientGameController.h"
#include "game/play/LevelLoader.h"

using namespace engine;
using namespace UIKit;
using namespace FriendsKit;

// --- the badge -------------------------------------------------------------------------------------

void FriendButtonNotif::OnEnable() {
    // The listener holds a handle instead of this, so a call that arrives after the component is
    // destroyed finds null and does nothing.
    Handle<FriendButtonNotif> h = this;
    m_id = ClientGameController::OnChangeFriends.Add([h] {
        if (FriendButtonNotif* f = h.get()) f->UpdateStatus();
    });
    // Changes made while the button was disabled went unheard, so the count is read afresh here.
    UpdateStatus();
}

void FriendButtonNotif::OnDisable() {
    ClientGameController::OnChangeFriends.Remove(m_id);
}

// Without a client the count is 0, which hides the badge. Both handles may still be empty, so this
// can run before AddTo has assigned them.
void FriendButtonNotif::UpdateStatus() {
    const int n =
        ClientGameController::Instance ? ClientGameController::Instance->GET_NumberWaitForAccept() : 0;
    if (GameObject* badge = pObjNotif.get()) badge->SetActive(n > 0);
    if (ui::Text* t = txWaitAcceptNotif.get()) t->text = std::to_string(n);
}

FriendButtonNotif* FriendButtonNotif::AddTo(GameObject* button) {
    ui::Image* badge = Panel(button->transform(), "Notif", kMid, {44, 44}, {36, 36}, {0.9f, 0.15f, 0.25f, 1});
    badge->sprite = Art("Map/IconDisc");
    badge->color = {1, 0.3f, 0.35f, 1};
    badge->raycastTarget = false;
    ui::Text* count = Label(badge->transform(), "Text", "0", 26, kMid, {40, 36}, {0, 1});
    count->outlineWidth = 2;
    count->outlineColor = {0.4f, 0.05f, 0.1f, 1};
    auto* notif = button->AddComponent<FriendButtonNotif>();
    notif->pObjNotif = badge->gameObject();
    notif->txWaitAcceptNotif = count;
    // Hidden until UpdateStatus finds a waiting request, so the initial 0 does not show.
    badge->gameObject()->SetActive(false);
    return notif;
}

// --- figures on the map ----------------------------------------------------------------------------

void AvatarCharacterController::SetDataInforUser(SpriteRef spriteAvata, const std::string& strCountryCode,
                                                 const std::string& strName, const std::string& strLevel,
                                                 const std::string& strStar, const std::string& strCoin) {
    SetAvatar(std::move(spriteAvata));
    if (auto* i = ImgCountry.get()) i->sprite = FlagOf(strCountryCode);
    if (auto* t = txName.get()) t->text = strName;
    if (auto* t = txLevel.get()) t->text = strLevel;
    if (auto* t = txStar.get()) t->text = strStar;
    if (auto* t = txCoin.get()) t->text = strCoin;
}

void AvatarCharacterController::SetAvatar(SpriteRef spriteAvata) {
    // A player without a picture gets the first avatar instead of an empty image.
    if (auto* i = m_imgAvata.get()) i->sprite = spriteAvata ? std::move(spriteAvata) : Art("Avatars/Avatar1");
}

static void ClickSound() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}

void AvatarCharacterController::OnClickBtn_ShowInfor() {
    ClickSound();
    if (GameObject* i = pObjInfor.get()) i->SetActive(true);
}
void AvatarCharacterController::OnClickBtn_HideInfor() {
    ClickSound();
    if (GameObject* i = pObjInfor.get()) i->SetActive(false);
}
// The tap handler set in Make. It flips the panel by the panel's own active flag, so no separate
// open state has to be kept in step.
void AvatarCharacterController::OnClickBtn_ShowHide() {
    ClickSound();
    if (GameObject* i = pObjInfor.get()) i->SetActive(!i->activeSelf());
}

AvatarCharacterController* AvatarCharacterController::Make(Transform* parent, const std::string& name) {
    GameObject* root = Group(parent, name, {0.5f, 0}, {120, 150}, {0, 0});
    auto* c = root->AddComponent<AvatarCharacterController>();
    Picture(root->transform(), "Pin", Art("Map/IconDisc"), {96, 96}, {0, 0});
    ui::Image* face = Panel(root->transform(), "Avatar", kMid, {80, 80}, {0, 0}, Color::White());
    face->sprite = Art("Avatars/Avatar1");
    face->preserveAspect = true;
    auto* b = face->gameObject()->AddComponent<ui::Button>();
    Handle<AvatarCharacterController> h = c;
    b->onClick.AddListener([h] {
        if (auto* a = h.get()) a->OnClickBtn_ShowHide();
    });
    c->m_imgAvata = face;
    // Centred 120 above the pin and 130 high, the panel ends at 55, just clear of the pin's top at
    // 48.
    ui::Image* info = Panel(root->transform(), "Infor", kMid, {230, 130}, {0, 120}, kPanel);
    Slice(info, "Art/PlayScene/UI/Panel.svg", 0.25f, 20);
    Transform* it = info->transform();
    c->ImgCountry = Picture(it, "Flag", Art("FlagsCountry/zz"), {42, 28}, {-86, 40});
    ui::Text* n = Label(it, "Name", "", 26, kMid, {160, 34}, {24, 40}, kText);
    n->resizeTextForBestFit = true;
    n->resizeTextMinSize = 14;
    n->resizeTextMaxSize = 26;
    c->txName = n;
    c->txLevel = Label(it, "Level", "", 22, kMid, {200, 30}, {0, 8}, {0.45f, 0.25f, 0.45f, 1});
    Picture(it, "IconStar", Art("PlayScene/UI/StarGold"), {28, 28}, {-90, -30});
    c->txStar = Label(it, "Star", "", 22, kMid, {70, 30}, {-44, -30}, kText);
    Picture(it, "IconCoin", Art("PlayScene/UI/Coin"), {28, 28}, {12, -30});
    c->txCoin = Label(it, "Coin", "", 22, kMid, {80, 30}, {62, -30}, kText);
    c->pObjInfor = info->gameObject();
    info->gameObject()->SetActive(false);
    return c;
}

// --- the level's leaderboard ------------------------------------------------------------------------

namespace {
constexpr float kUnitWidth = 132;
}

// Runs for the level the loader holds at this moment, or level 1 without a loader. Without a
// client the list stays empty and no cards are made.
void LeaderBoardLevelController::OnEnable() {
    m_iCurLevel = LevelLoader::instance ? LevelLoader::instance->level : 1;
    listUnitLB.clear();
    ClientGameController* c = ClientGameController::Instance;
    if (c) {
        const PlayerList& source =
            !c->pList_UserFriends.empty() ? c->pList_UserFriends : c->pList_UserFriends_5RandomActive;
        for (const PlayerRef& p : source) {
            // The level number indexes arrLevelScore directly: level 5 needs at least six entries.
            // A player with a shorter array is left out instead of being read past its end.
            if (!p || m_iCurLevel < 0 || size_t(m_iCurLevel) >= p->arrLevelScore.size()) continue;
            const int score = p->arrLevelScore[size_t(m_iCurLevel)];
            // A score of -1 keeps the player off the board, whereas 0 is still listed.
            if (score != -1) listUnitLB.push_back({p->strName, score, false, AvatarOf(p)});
        }
        // A negative own score counts as 0, so the player is listed even where a friend with -1
        // would be dropped.
        const int own = GameData::instance ? std::max(0, GameData::instance->GetLevelScore(m_iCurLevel)) : 0;
        listUnitLB.push_back({c->pMe->strName, own, true, AvatarOf(c->pMe)});
    }
    // Highest first; ties keep their order, so the own row comes after the others.
    std::stable_sort(listUnitLB.begin(), listUnitLB.end(),
                     [](const Unit& a, const Unit& b) { return a.score > b.score; });

    GameObject* parentObj = pObjParrentLB.get();
    if (!parentObj) return;
    auto* crt = ui::RectTransform::Of(parentObj);
    // Five cards make the content 660 wide, more than the 600 strip, so it scrolls; four make 528
    // and fit.
    crt->sizeDelta = {kUnitWidth * float(listUnitLB.size()), crt->sizeDelta.y};
    crt->SetAnchoredPosition({0, 0});
    int ownPlace = 0;
    for (size_t i = 0; i < listUnitLB.size(); ++i) {
        const Unit& u = listUnitLB[i];
        // Rank is the place in the sorted list, so equal scores still differ: 900, 500, 500 rank
        // 1, 2, 3.
        const int rank = int(i) + 1;
        // Card centres fall at 66, 198, 330 and so on; each card is 8 narrower than its slot,
        // which leaves the gap.
        ui::Image* card = Panel(parentObj->transform(), "LeaderboardObj", {0, 0.5f}, {kUnitWidth - 8, 150},
                                {kUnitWidth * (float(i) + 0.5f), 0}, u.own ? kOwnRowColor : kRowColor);
        card->transform()->localScale = Vector3::one();
        Slice(card, "Art/PlayScene/UI/Button.svg", 0.3f, 20);
        Transform* t = card->transform();
        Picture(t, "IconAvata", u.avatar, {64, 64}, {0, 26});
        ui::Text* nameText =
            Label(t, "txName", u.name, 22, kMid, {120, 28}, {0, -22}, u.own ? kGreen : kText);
        nameText->resizeTextForBestFit = true;
        nameText->resizeTextMinSize = 12;
        nameText->resizeTextMaxSize = 22;
        Label(t, "txScore", Grouped(u.score), 22, kMid, {120, 28}, {0, -50}, u.own ? kGreen : kText);
        if (rank <= 3)
            Picture(t, "objRank", Art("Avatars/Medal" + std::to_string(rank)), {34, 40}, {-44, 50});
        else
            Label(t, "txRank", std::to_string(rank), 24, kMid, {40, 30}, {-44, 50}, kText);
        if (u.own) ownPlace = rank;
    }
    // Places 1 to 3 end at 396 units, inside the 600 wide strip, so they need no scrolling.
    // Without a client ownPlace stays 0 and nothing is started.
    if (ownPlace >= 4) StartCoroutine(ScrollToOwn(ownPlace, int(listUnitLB.size())));
}

Routine LeaderBoardLevelController::ScrollToOwn(int place, int count) {
    co_await WaitForSeconds(0.1f);
    // The popup can close during the wait, so the content is fetched through its handle
    // afterwards.
    if (GameObject* p = pObjParrentLB.get()) {
        auto* crt = ui::RectTransform::Of(p);
        crt->SetAnchoredPosition({-(float(place) / float(count)) * crt->sizeDelta.x, 0});
    }
}

void LeaderBoardLevelController::OnDisable() {
    listUnitLB.clear();
    // Destroy does not remove the child at once, so childCount and the indices hold still during
    // this loop.
    if (GameObject* p = pObjParrentLB.get())
        for (int i = 0; i < p->transform()->childCount(); ++i) {
            GameObject* child = p->transform()->GetChild(i)->gameObject();
            child->SetActive(false);  // gone from view now, freed at the end of the frame
            Destroy(child);
        }
}

LeaderBoardLevelController* LeaderBoardLevelController::Make(Transform* parent, Vector2 position) {
    ui::Image* strip =
        Panel(parent, "LeaderBoard", kMid, {600, 170}, position, Color{0.42f, 0.22f, 0.45f, 0.2f});
    Slice(strip, "Art/PlayScene/UI/Button.svg", 0.3f, 22);
    const UIKit::ScrollParts parts = MakeScroll(strip, {0, 0.5f}, {600, 160});
    auto* lb = strip->gameObject()->AddComponent<LeaderBoardLevelController>();
    lb->pObjParrentLB = parts.content->gameObject();
    lb->m_pScroll = parts.scroll;
    return lb;
}
