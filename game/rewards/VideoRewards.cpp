/*
 * Pays coins for watched adverts and shows what was gained. The free-coins popup asks Adverts in
 * each Update what is ready, and its click methods start an advert. A video reports back through
 * static callbacks, the full-screen advert through OnAdsFullClosed, and the paid outcomes meet in
 * PayOffer. The reward popup fills itself in OnEnable from the three reward slots of GameData, so
 * these have to be set before it is shown.
 */
#include "game/rewards/VideoRewards.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/data/GameData.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/rewards/RewardPayments.h"

using namespace engine;

namespace {
struct Offer {
    int amount;
    const char* placement;
};
// The amount is looked up at each call, with a fallback of 20 coins while there is no Configure.
// The placement text goes to Analytics with the payment.
Offer AdmobVideo() {
    return {Configure::instance ? Configure::instance->admobCoin : 20, "WATCHADSFREECOIN_AdmobVideo"};
}
Offer VidraVideo() {
    return {Configure::instance ? Configure::instance->vidraAdsCoin : 20, "WATCHADSFREECOIN_VidraVideo"};
}
Offer AdmobFull() {
    return {Configure::instance ? Configure::instance->admobFullCoin : 10, "WATCHADSFREECOIN_AdmobFull"};
}

// The level number for Analytics: the loader's level when it is above zero, else the opened level
// of GameData, else 1.
int CurrentLevel() {
    if (LevelLoader* l = LevelLoader::instance; l && l->level > 0) return l->level;
    return GameData::instance ? GameData::instance->GetOpendedLevel() : 1;
}

// The video callbacks are static and have no popup of their own, so the popup is looked up by
// name; null means there is none to write a notice on.
VideoFreeCoinController* OpenPopup() {
    GameObject* g = GameObject::Find(VideoFreeCoinController::kPopupName);
    return g ? g->GetComponent<VideoFreeCoinController>() : nullptr;
}

// An offer card: its "BtnWatch" button and its "Status" label follow whether the advert is ready.
void ShowReady(GameObject* pack, bool ready) {
    // A card, button, image or label that is missing is passed over, and the rest still follows
    // the advert's state.
    if (!pack) return;
    if (Transform* b = pack->transform()->Find("BtnWatch")) {
        if (auto* button = b->gameObject()->GetComponent<ui::Selectable>()) button->interactable = ready;
        if (auto* image = b->gameObject()->GetComponent<ui::Image>())
            image->color = ready ? Color{0.3f, 0.55f, 0.9f, 1} : Color{0.62f, 0.6f, 0.66f, 1};
    }
    if (Transform* s = pack->transform()->Find("Status"))
        if (auto* label = s->gameObject()->GetComponent<ui::Text>())
            label->text = ready ? "" : "Not ready yet";
}
}  // namespace

// --- the free-coins popup ----------------------------------------------------------------------

void VideoFreeCoinController::OnEnable() {
    // The listener holds a Handle rather than a bare this, so a call that comes after the popup
    // was destroyed finds null and does nothing. The returned number is what OnDisable needs to
    // take the listener off again.
    Handle<VideoFreeCoinController> self = this;
    m_fullClosedListener = OnAdsFullClosed.Add([self] {
        if (VideoFreeCoinController* c = self.get()) c->AdsFullShowComplete();
    });
}

void VideoFreeCoinController::OnDisable() {
    OnAdsFullClosed.Remove(m_fullClosedListener);
    m_fullClosedListener = 0;
}

void VideoFreeCoinController::Start() {
    if (ui::Text* t = txNotif.get()) t->text.clear();
    RefreshOffers();
}

// Adverts load while the popup is open: the cards follow.
void VideoFreeCoinController::Update() {
    RefreshOffers();
}

void VideoFreeCoinController::RefreshOffers() {
    const Adverts& ads = Adverts::Current();
    const bool admob = ads.RewardedAvailable(AdNetwork::Admob);
    const bool vidra = ads.RewardedAvailable(AdNetwork::Vidra);
    const bool full = ads.InterstitialAvailable();
    ShowReady(pObjPack_AdmobAds.get(), admob);
    ShowReady(pObjPack_VidraAds.get(), vidra);
    ShowReady(pObjPack_AdmobAds_Full.get(), full);
    if (ui::Text* t = txNotif.get()) {
        // Written only into an empty label, so a notice such as kSkipped is not overwritten on the
        // next frame. For the same reason the line below clears the label only when it holds
        // kNoVideo itself.
        if (!admob && !vidra && !full && t->text.empty()) t->text = kNoVideo;
        if ((admob || vidra || full) && t->text == kNoVideo) t->text.clear();
    }
}

void VideoFreeCoinController::Notify(const std::string& text) {
    if (ui::Text* t = txNotif.get()) {
        t->text = text;
        // Shrunk to 0.8 first so that the tween has a way to grow; a repeated notice pops again
        // even when its text is the same.
        t->gameObject()->transform()->localScale = {0.8f, 0.8f, 1};
        Tween::ScaleTo(t->gameObject(), Vector3::one(), 0.25f, Ease::OutBack);
    }
}

void VideoFreeCoinController::PlaySoundClick() {
    RewardPayments::ButtonClickAudio();
}

void VideoFreeCoinController::OnClickBtn_ShowAdmobVideoAds() {
    Adverts& ads = Adverts::Current();
    // Asked again at the click, as the card shows only what was true at the last refresh.
    if (!ads.RewardedAvailable(AdNetwork::Admob)) {
        Notify(kNoVideo);
        return;
    }
    if (ui::Text* t = txNotif.get()) t->text.clear();
    ads.ShowRewarded(AdNetwork::Admob, &VideoFreeCoinController::OnRewardAdsFinished,
                     &VideoFreeCoinController::OnAdsSkiped);
}

void VideoFreeCoinController::OnClickBtn_ShowVidraVideoAds() {
    Adverts& ads = Adverts::Current();
    if (!ads.RewardedAvailable(AdNetwork::Vidra)) {
        Notify(kNoVideo);
        return;
    }
    if (ui::Text* t = txNotif.get()) t->text.clear();
    ads.ShowRewarded(AdNetwork::Vidra, &VideoFreeCoinController::OnVidraAdsFinished,
                     &VideoFreeCoinController::OnAdsSkiped);
}

void VideoFreeCoinController::OnClickBtn_ShowAdmobVideoAdsFull() {
    Adverts& ads = Adverts::Current();
    if (!ads.InterstitialAvailable()) {
        Notify(kNoVideo);
        return;
    }
    // Set before the advert is started: if the closing were reported from within ShowInterstitial,
    // a flag set afterwards would come too late and nothing would be paid.
    m_bWaitingFull = true;
    ads.ShowInterstitial("FreeCoin");
}

void VideoFreeCoinController::AdsFullShowComplete() {
    // Only the advert this popup asked for pays, once.
    if (!m_bWaitingFull) return;
    m_bWaitingFull = false;
    const Offer o = AdmobFull();
    PayOffer(o.amount, o.placement);
}

// The amount is read when the video ends, not when it was clicked. Being static, this pays without
// touching the popup.
void VideoFreeCoinController::OnRewardAdsFinished() {
    const Offer o = AdmobVideo();
    PayOffer(o.amount, o.placement);
}

void VideoFreeCoinController::OnVidraAdsFinished() {
    const Offer o = VidraVideo();
    PayOffer(o.amount, o.placement);
}

void VideoFreeCoinController::OnAdsSkiped() {
    Debug::Log("FreeCoin: the video was skipped; nothing is paid");
    if (VideoFreeCoinController* popup = OpenPopup()) popup->Notify(kSkipped);
}

// The shared end of the three offers. SetCoinReward comes before ShowRewardShowPopup because the
// popup reads its rewards as it is enabled. The balance returned by AddCoins goes into the
// Analytics label: 20 coins at level 7 with a new balance of 120 end it in
// ":CurLevel_7:CurCoin_120:AddAmount_20".
void VideoFreeCoinController::PayOffer(int amount, const std::string& placement) {
    const int32_t balance = RewardPayments::AddCoins(amount);
    RewardPayments::SetCoinReward(amount);
    RewardPayments::ShowRewardShowPopup();
    RewardPayments::CoinAddAudio();
    Analytics::Current().AdEvent("RewardReceived", "Video", placement,
                                 placement + ":CurLevel_" + std::to_string(CurrentLevel()) + ":CurCoin_" +
                                     std::to_string(balance) + ":AddAmount_" + std::to_string(amount));
}

// --- the reward popup --------------------------------------------------------------------------

void RewardShowController::Clear() {
    // Run from both Awake and OnDisable, so OnEnable only has to switch on what it needs and no
    // row of an earlier reward stays visible.
    if (ui::Text* t = txtCongrature.get()) t->text.clear();
    if (GameObject* e = objCoinsEffect.get()) e->SetActive(false);
    for (auto& row : arrRewardItem)
        if (GameObject* r = row.get()) r->SetActive(false);
    if (GameObject* g = objGroupReward.get()) g->SetActive(false);
}

void RewardShowController::Awake() {
    Clear();
}
void RewardShowController::OnDisable() {
    Clear();
}

void RewardShowController::OnEnable() {
    GameData* data = GameData::instance;
    // With another show type the popup stays as Clear left it, with no title, rows or effect.
    if (!data || data->eShowType != ShowType::GET_REWARD) return;
    if (GameObject* g = objGroupReward.get()) g->SetActive(true);
    const RewardType types[3] = {data->eReward_1, data->eReward_2, data->eReward_3};
    const int32_t amounts[3] = {data->iRewardNum_1, data->iRewardNum_2, data->iRewardNum_3};
    std::vector<GameObject*> shown;
    for (int k = 0; k < 3; ++k) {
        const int type = int(types[k]);
        // The type is also the index into the six rows, so NONE and values outside 0 to 5 are
        // dropped before the array is touched.
        if (types[k] == RewardType::NONE || type < 0 || type > 5) continue;
        if (ui::Text* t = txtCongrature.get()) t->text = strTextReward;
        GameObject* row = arrRewardItem[size_t(type)].get();
        if (!row) continue;
        row->SetActive(true);
        if (Transform* label = row->transform()->Find("Text"))
            if (auto* text = label->gameObject()->GetComponent<ui::Text>())
                text->text = types[k] == RewardType::COINS ? std::to_string(amounts[k]) + " Coins"
                                                           : "x" + std::to_string(amounts[k]);
        shown.push_back(row);
    }
    // A second pass, because each place depends on how many rows are shown. With a spacing of 150,
    // three rows stand at -150, 0 and 150, and two at -75 and 75. The height of each row is kept.
    for (size_t k = 0; k < shown.size(); ++k) {
        ui::RectTransform* rt = ui::RectTransform::Of(shown[k]);
        rt->SetAnchoredPosition(
            {rowSpacing * (float(k) - float(shown.size() - 1) / 2), rt->anchoredPosition().y});
        shown[k]->transform()->localScale = {0.3f, 0.3f, 1};
        Tween::ScaleTo(shown[k], Vector3::one(), 0.35f, Ease::OutBack);
    }
    if (GameObject* e = objCoinsEffect.get()) e->SetActive(true);
}

void RewardShowController::OnClick_OK() {
    // Without an installed popup manager the object is only switched off, which runs OnDisable and
    // so Clear.
    if (Popups::Installed())
        Popups::Current().Close(RewardPayments::kRewardShowName);
    else
        gameObject()->SetActive(false);
}
