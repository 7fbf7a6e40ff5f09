/*
 * Plays a text script against a running engine: each line is a command that presses a button,
 * sends a key, waits, taps the board or prints the state. Run parses the whole script first, then
 * prepares controllers, services and scenes, loads the first scene and passes the lines in order
 * to one Session. A Session command gives back nothing when it worked, or a text saying why not,
 * and the first such text ends the run with code 2. Game time advances through the ticks the
 * commands themselves make. StateLine gathers scene, popups, player and sound state into one line
 * of text.
 */
#include "game/playdev/AppScript.h"

#include <fstream>
#include <sstream>

#include "game/online/ClientGameController.h"
#include "game/online/ServerGameController.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/app/Composition.h"
#include "game/app/Popup.h"
#include "game/app/SceneFlow.h"
#include "game/app/StartScenes.h"
#include "game/app/Transition.h"
#include "game/audio/SoundSettings.h"
#include "game/data/GameData.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/HeadlessRun.h"
#include "game/playdev/PlayDriver.h"

using namespace engine;

namespace AppScript {

namespace {

// The limits in seconds and the command count are repeated as plain numbers in the error texts
// below, so a change here needs those texts changed too.
constexpr double kMaxWait = 600;
constexpr double kSceneLimit = 60;
constexpr double kPressRest = 0.3;
constexpr size_t kMaxCommands = 10000;
// Bounds the autoplay loop when the level reaches no end by itself.
constexpr int kMaxTurns = 500;

// The carriage return counts as blank, so a script with Windows line ends reads the same. A line
// of blanks alone becomes empty.
std::string Trim(std::string s) {
    const char* blanks = " \t\r\v\f";
    size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(blanks);
    return s.substr(a, b - a + 1);
}

// The line without a comment: '#' at the start of a word.
std::string Uncomment(const std::string& line) {
    // In "press A#1 # go" the first '#' follows a letter and stays, the second follows a space and
    // cuts the line there. The test for i == 0 comes first because line[i - 1] would otherwise
    // reach before the start.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Only digits and points pass the first test, because from_chars alone would also take a minus
// sign, an exponent, "inf" or "nan".
std::optional<double> Seconds(const std::string& w) {
    if (w.empty() || w.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // "1.2.3" passes the character test, but from_chars stops at the second point, so the check
    // that all of the word was used refuses it.
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Climbs the parents from the object hit, so a label or icon inside a button counts as the button
// itself. A null hit gives false.
bool IsUnder(GameObject* hit, GameObject* root) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

class Session {
public:
    Session(Engine& engine, uint64_t seed, std::ostream& out) : m_engine(engine), m_seed(seed), m_out(out) {}

    // An empty result means success. Otherwise the text is the reason, which Run prints with the
    // script's name and line number.
    std::optional<std::string> Execute(const std::string& verb, const std::string& arg) {
        if (verb == "press") return Press(arg);
        if (verb == "wait") {
            auto s = Seconds(arg);
            if (!s || *s > kMaxWait) return "wait takes seconds from 0 to 600, not '" + arg + "'";
            // The condition is never true, so the engine runs for the full time asked.
            m_engine.RunUntil([] { return false; }, *s);
            return std::nullopt;
        }
        if (verb == "wait-scene") {
            if (arg.empty()) return std::string("wait-scene needs a scene name");
            // A misspelt scene name fails here at once instead of after the 60 second limit.
            if (!m_engine.HasScene(arg)) return "no scene '" + arg + "'";
            // The scene being active is not enough: the transition must have ended too, so the
            // next command does not act in the middle of it.
            bool shown = m_engine.RunUntil(
                [&] { return m_engine.activeScene().name == arg && !Transition::Running(); }, kSceneLimit);
            if (!shown)
                return "scene " + arg + " not shown within 60 s (now " + m_engine.activeScene().name + ")";
            return std::nullopt;
        }
        if (verb == "wait-popup") {
            if (arg.empty()) return std::string("wait-popup needs a popup name");
            if (!m_engine.RunUntil([&] { return GameObject::Find(arg) != nullptr; }, kSceneLimit))
                return "popup " + arg + " not open within 60 s";
            return std::nullopt;
        }
        if (verb == "online-sample") return OnlineSample(arg);
        if (verb == "key") return Key(arg);
        if (verb == "type") return Type(arg);
        if (verb == "tap") return Tap(arg);
        if (verb == "autoplay") {
            if (!arg.empty()) return std::string("autoplay takes nothing");
            return Autoplay();
        }
        if (verb == "state") {
            if (!arg.empty()) return std::string("state takes nothing");
            m_out << StateLine() << "\n";
            return std::nullopt;
        }
        return "unknown command '" + verb + "'";
    }

private:
    // Fills the player records from a file of server answers, as if the server had sent them:
    // {"me": own record, "all": friends and rankings, "week": ..., "alltime": ...}.
    std::optional<std::string> OnlineSample(const std::string& file) {
        // The parts are applied one after another and each is optional. A bad part stops the
        // command, but the parts before it stay applied.
        std::ifstream in(file, std::ios::binary);
        if (!in) return "online-sample cannot read '" + file + "'";
        std::stringstream text;
        text << in.rdbuf();
        auto doc = PlayerRecords::ParseAnswer(text.str(), "online sample");
        ClientGameController* c = ClientGameController::Instance;
        if (!doc || !c) return std::string("online-sample needs a JSON object and the online controllers");
        if (doc->contains("me") && !c->SetPlayerInfor_Me_FromJson(&(*doc)["me"]))
            return std::string("bad \"me\"");
        if (doc->contains("all") && !c->SetPlayerInfor_All_FromJson((*doc)["all"]))
            return std::string("bad \"all\"");
        if (doc->contains("week") && !c->ProgressData_Top10Week_FromJson((*doc)["week"]))
            return std::string("bad \"week\"");
        if (doc->contains("alltime") && !c->ProgressData_Top10AllTime_FromJson((*doc)["alltime"]))
            return std::string("bad \"alltime\"");
        // The flag and the records are set before the event is raised, so its listeners find both
        // in place.
        if (ServerGameController::Instance) ServerGameController::Instance->bIsServerGameUserDone = true;
        ClientGameController::OnChangeFriends.Raise();
        return std::nullopt;
    }

    std::optional<std::string> Type(const std::string& text) {
        // Without a focused field the text would have no receiver, so the command fails.
        if (!ui::WantsTextInput()) return std::string("type needs a focused text field (press one first)");
        ui::TextInput(text);
        m_engine.Tick(1.f / 60.f);
        return std::nullopt;
    }

    std::optional<std::string> Key(const std::string& name) {
        // As on the desktop: while a field is focused, its editing keys go to the field.
        static const std::pair<const char*, ui::EditKey> kEdit[] = {{"Return", ui::EditKey::Return},
                                                                    {"Escape", ui::EditKey::Escape},
                                                                    {"Backspace", ui::EditKey::Backspace}};
        // Names not in this table fall through to the game keys even while a field is focused.
        // Backspace is only in this table, so without a focused field it ends as an unknown key.
        if (ui::WantsTextInput())
            for (const auto& [n, k] : kEdit)
                if (name == n) {
                    ui::EditKeyInput(k);
                    m_engine.Tick(1.f / 60.f);
                    return std::nullopt;
                }
        static const std::pair<const char*, KeyCode> kKeys[] = {
            {"Left", KeyCode::Left},    {"Right", KeyCode::Right}, {"Up", KeyCode::Up},
            {"Down", KeyCode::Down},    {"Space", KeyCode::Space}, {"Return", KeyCode::Return},
            {"H", KeyCode::H},          {"1", KeyCode::Alpha1},    {"2", KeyCode::Alpha2},
            {"3", KeyCode::Alpha3},     {"4", KeyCode::Alpha4},    {"5", KeyCode::Alpha5},
            {"Escape", KeyCode::Escape}};
        for (const auto& [n, k] : kKeys)
            if (name == n) {
                // The key is only queued here; the tick after it gives the game a frame in which
                // to see it.
                m_engine.input().QueueKey(k);
                m_engine.Tick(1.f / 60.f);
                return std::nullopt;
            }
        return "no key '" + name + "'";
    }

    std::optional<std::string> Tap(const std::string& arg) {
        Board* b = Board::Instance;
        if (!b) return std::string("tap needs the play scene");
        int r = -1, c = -1;
        std::istringstream in(arg);
        // Both numbers must be read before GetNode is asked, so "3" alone fails at the first test,
        // and a cell without a node fails at the second.
        if (!(in >> r >> c) || !b->GetNode(r, c))
            return "tap takes a row and a column of the board, not '" + arg + "'";
        PlayDriver(m_engine).Tap(r, c);
        return std::nullopt;
    }

    // Presses as a player would, by pointer events at the button's centre, so a button that is
    // inactive, switched off or covered is an error.
    std::optional<std::string> Press(const std::string& path) {
        if (path.empty()) return std::string("press needs an object path");
        GameObject* obj = GameObject::Find(path);
        auto* button = obj ? obj->GetComponent<ui::Selectable>() : nullptr;
        if (!obj || !obj->activeInHierarchy() || !button) return "no active button " + path;
        if (!button->IsInteractable()) return "the button " + path + " is switched off";
        // Has to come before the rectangle is read and the raycast made, since both depend on
        // where the layout has put things.
        ui::RectTransform::SyncAll();
        auto* rt = ui::RectTransform::Of(obj);
        const Rect r = rt->GetScreenRect();
        // A rectangle with x 100 and width 40 is pressed at x 120.
        const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        GameObject* hit = ui::UiSystem::Get().Raycast(at);
        if (!IsUnder(hit, obj)) return path + " is covered by " + (hit ? hit->name : std::string("nothing"));
        // Press and release get a tick each, so the game sees the button held in one frame and let
        // go in a later one.
        m_engine.input().QueuePointer({PointerEvent::Type::Press, at});
        m_engine.Tick(1.f / 60.f);
        m_engine.input().QueuePointer({PointerEvent::Type::Release, at});
        m_engine.Tick(1.f / 60.f);
        m_engine.RunUntil([] { return false; }, kPressRest);
        return std::nullopt;
    }

    // Leaving the loop early is no fault in itself. Whatever ended it, the command succeeds only
    // if the level reaches an end within the wait that follows.
    std::optional<std::string> Autoplay() {
        if (!Board::Instance) return std::string("autoplay needs the play scene");
        PlayDriver driver(m_engine);
        // The bot is built anew from the run's seed on each call, so a second autoplay does not
        // continue the first one's choices.
        AutoPlay::Chooser bot(m_seed);
        if (!driver.WaitUntilPlayable(kSceneLimit)) return std::string("the board did not become playable");
        for (int turn = 0; turn < kMaxTurns && HeadlessRun::LevelEnd() == "none"; ++turn) {
            // A board that takes no swap, a bot without a move, a refused swap or a board that
            // does not settle all end the turns.
            if (!driver.AcceptsSwap()) break;
            auto move = bot.ChooseMove(*driver.board());
            if (!move || !driver.Swap(move->r, move->c, move->dir)) break;
            if (!driver.RunUntilSettled()) break;
        }
        if (!m_engine.RunUntil([] { return HeadlessRun::LevelEnd() != "none"; }, kMaxWait))
            return std::string("the level did not end");
        return std::nullopt;
    }

    Engine& m_engine;
    // Kept only to seed the autoplay bot; Run seeds the general random generator itself.
    uint64_t m_seed;
    std::ostream& m_out;
};

}  // namespace

std::string StateLine() {
    std::string popups;
    if (GameObject* canvas = GameObject::Find(Popup::kCanvasName))
        for (Transform* child : canvas->transform()->children()) {
            GameObject* g = child->gameObject();
            Popup* p = g->GetComponent<Popup>();
            // Children of the canvas that are not popups, are closing or are inactive are left
            // out, so the list shows what is open now.
            if (!p || p->IsClosing() || !g->activeInHierarchy()) continue;
            std::string name = g->name;
            // Cuts the suffix that marks an instantiated copy: "Shop(Clone)" is listed as "Shop".
            if (size_t at = name.find("(Clone)"); at != std::string::npos) name.erase(at);
            popups += (popups.empty() ? "" : ",") + name;
        }
    GameData* data = GameData::instance;
    const std::string track = Audio::CurrentMusic();
    std::ostringstream s;
    // Numbers fall back to 0 while their owner does not exist. Music reads "off" when switched
    // off, "none" when on with no track, else the track's name.
    s << "scene=" << Engine::Current().activeScene().name << " popups=" << (popups.empty() ? "none" : popups)
      << " coins=" << (data ? data->GetPlayerCoin() : 0) << " opened=" << (data ? data->GetOpendedLevel() : 0)
      << " level=" << (LevelLoader::instance ? LevelLoader::instance->level : 0)
      << " music=" << (SoundSettings::MusicOn() ? (track.empty() ? "none" : track) : "off")
      << " sound=" << (SoundSettings::SoundOn() ? "on" : "off");
    return s.str();
}

// Returns 0 when every command worked and 2 on a script that is too long, an unknown first scene
// or a failed command.
int Run(Engine& engine, uint64_t seed, std::istream& script, std::ostream& out, std::ostream& err,
        const std::string& scriptName, const std::string& firstScene) {
    struct Line {
        int number;
        std::string verb, arg, text;
    };
    std::vector<Line> lines;
    std::string text;
    // The count includes blank and comment lines, so a reported number matches the line in the
    // script.
    for (int n = 1; std::getline(script, text); ++n) {
        std::string body = Trim(Uncomment(text));
        if (body.empty()) continue;
        // Tested before adding, so 10000 commands are accepted and the next one is refused, before
        // the game has been started.
        if (lines.size() >= kMaxCommands) {
            err << scriptName << ":" << n << ": more than 10000 commands\n";
            return 2;
        }
        // "tap 3 4" splits into the verb "tap" and the argument "3 4". Without a blank the
        // position is npos, and substr then takes the whole body as the verb.
        size_t space = body.find_first_of(" \t");
        Line l{n, body.substr(0, space), space == std::string::npos ? "" : Trim(body.substr(space + 1)),
               body};
        lines.push_back(l);
    }

    // Comes before the controllers and the first scene, so random draws made while they start
    // already follow the seed.
    Random::InitState(seed);
    PlayScene::EnsureControllers();
    // The program has installed its services already; a test's fresh engine has not.
    if (!Popups::Installed()) Composition::InstallServices();
    SceneFlow::RegisterScenes();
    // Can be asked only after RegisterScenes.
    if (!engine.HasScene(firstScene)) {
        err << "no scene '" << firstScene << "'\n";
        return 2;
    }
    if (firstScene != SceneFlow::kFirstScene) InitSoundMusic();  // the splash's part of the start
    engine.LoadScene(firstScene);
    engine.Tick(1.f / 60.f);

    Session session(engine, seed, out);
    for (const Line& l : lines) {
        // The echo goes out before the command runs, so a state line stands under its command and
        // a failed command is the last one echoed.
        out << "> " << l.text << "\n";
        // Stops at the first fault, since later commands count on the state the earlier ones left.
        if (auto fault = session.Execute(l.verb, l.arg)) {
            err << scriptName << ":" << l.number << ": " << *fault << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace AppScript
