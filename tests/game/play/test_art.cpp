// The play scene's pictures: every template draws a picture that exists, in the shape of its
// sprite, written only with what the SVG loader understands; and effects end invisible and
// start again whole when the pool hands them out a second time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/EffectPool.h"
#include "game/play/PlayTemplates.h"
#include "tests/support/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sprite paths are appended to this root, and the art scan starts at its Art folder. The build has
// to supply the macro, as no default is given here.
const fs::path kContent = SWEETFALL_CONTENT_DIR;

// Binary mode keeps the bytes as they are on disk, so size() is the real file size that the limit
// on pictures is compared with. A file that can't be opened gives an empty string, which
// ViewBoxAspect then turns into 0.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every border name the board can build: side + corner at its start + corner at its end.
std::vector<std::string> BorderPaths() {
    // A border's name has three parts: the side, how it begins and how it finishes. `along` is the
    // word used where an end has neither bevel nor corner, and `start` and `end` name the corners
    // the side runs between.
    struct Side {
        std::string folder, name, along, start, end;
    };
    // Horizontal sides run from left to right and vertical ones from top to bottom, which fixes
    // the corner that comes first in a name.
    const Side sides[] = {
        {Configure::TileBorderTop(), "top", "top", "left", "right"},
        {Configure::TileBorderBottom(), "bottom", "bottom", "left", "right"},
        {Configure::TileBorderLeft(), "left", "left", "top", "bottom"},
        {Configure::TileBorderRight(), "right", "right", "top", "bottom"},
    };
    std::vector<std::string> out;
    // Three beginnings times three endings for each of four sides gives 36 names. For the top
    // side, "left_corner_" with "right_corner" gives top_left_corner_right_corner, while the plain
    // beginning with "right_corner" gives top_top_right_corner.
    for (const Side& s : sides)
        for (const std::string& a : {s.start + "_bevel_", s.along + "_", s.start + "_corner_"})
            for (const std::string& b : {s.end + "_bevel", s.along, s.end + "_corner"})
                out.push_back(s.folder + s.name + "_" + a + b);
    return out;
}

// Every template of the play scene that shows a picture.
std::vector<std::string> DrawnTemplates() {
    // Kinds without a numbered family come first, 23 of them. The loops then add 13 for each of
    // six numbers, 20 collectibles and 36 borders, 157 paths in all. The list is kept by hand, so
    // a new template is checked only once it is added here.
    std::vector<std::string> out{Configure::LightTilePrefab(),
                                 Configure::DarkTilePrefab(),
                                 Configure::CookieRainbow(),
                                 Configure::Marshmallow(),
                                 Configure::GingerbreadGeneric(),
                                 Configure::RockCandyGeneric(),
                                 Configure::CollectibleBox(),
                                 Configure::Waffle1(),
                                 Configure::Waffle2(),
                                 Configure::Waffle3(),
                                 Configure::Cage1(),
                                 Configure::ColumnRowBreaker(),
                                 Configure::GenericBombBreaker(),
                                 Configure::GenericXBreaker(),
                                 Configure::RingExplosion(),
                                 Configure::MarshmallowExplosion(),
                                 Configure::ChocolateExplosion(),
                                 Configure::RainbowExplosion(),
                                 Configure::StarExplode(),
                                 Configure::CoinExplode(),
                                 Configure::XBreakerAnimation1(),
                                 Configure::XBreakerAnimation2(),
                                 Configure::RowBreakerAnimation()};
    for (int c = 1; c <= 6; ++c) {
        // The empty suffix asks for the plain cookie; the other four ask for its breakers.
        for (const char* v : {"", "_column_breaker", "_row_breaker", "_bomb_breaker", "_x_breaker"})
            out.push_back(Configure::CookiePrefab(c, v));
        // For chocolate the number means layers, not a colour: its kinds are named
        // CHOCOLATE_n_LAYER.
        for (const char* family : {"gingerbread", "chocolate", "rock_candy"})
            out.push_back(Configure::ItemsPrefab(family, c));
        for (const char* e : {"Cookie Explosion", "Explosion", "Striped"})
            out.push_back(Configure::EffectByColor(e, c));
        out.push_back(Configure::StripeAnim("StripeAnim", c));
        out.push_back(Configure::StripeAnim("BigStripeAnim", c));
    }
    for (int k = 1; k <= 20; ++k) out.push_back(Configure::ItemsPrefab("collectible", k));
    for (auto& b : BorderPaths()) out.push_back(b);
    return out;
}

// Registers the play scene's templates without building a board, so each test can instantiate
// single templates and drive their animation through the harness clock.
class Art : public ::testing::Test {
protected:
    testing_support::Harness h;
    void SetUp() override {
        PlayScene::EnsureControllers();
        PlayScene::RegisterTemplates();
    }

    // Static so that a lambda which captures nothing, such as maxAlpha below, can call it without
    // a fixture pointer.
    static std::vector<SpriteRenderer*> Sprites(GameObject* go) {
        std::vector<SpriteRenderer*> out;
        go->GetComponentsInChildren(out, true);
        return out;
    }
};

// The width / height of a picture's viewBox, or 0.
float ViewBoxAspect(const std::string& svg) {
    // The first two numbers, the origin, may be negative and are matched only to reach the width
    // and height in groups 3 and 4. "0 0 200 100" gives 200 / 100 = 2.
    std::smatch m;
    static const std::regex viewBox(
        R"(viewBox="\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)\s*")");
    if (!std::regex_search(svg, m, viewBox)) return 0;
    float w = std::stof(m[3]), hh = std::stof(m[4]);
    // A zero height would divide by zero, so it gives the same 0 as a missing viewBox and fails
    // the caller's check for a positive aspect.
    return hh > 0 ? w / hh : 0;
}

TEST_F(Art, EveryDrawnTemplateShowsPicturesThatExistInTheShapeOfTheirSprites) {
    // Many templates share a picture. Its existence is checked at each use, but the file is read
    // and measured only the first time its path turns up.
    std::set<std::string> checked;
    for (const std::string& path : DrawnTemplates()) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Templates::Has(path));
        GameObject* go = Templates::Instantiate(path);
        ASSERT_NE(go, nullptr);
        auto sprites = Sprites(go);
        EXPECT_FALSE(sprites.empty()) << "draws nothing";
        for (SpriteRenderer* sr : sprites) {
            // Asserts rather than expects, because the next line dereferences the sprite and a
            // failed assert leaves the test at once.
            ASSERT_TRUE(sr->sprite);
            const Sprite& s = *sr->sprite;
            fs::path file = kContent / s.path;
            ASSERT_TRUE(fs::is_regular_file(file)) << s.path << " is missing";
            if (!checked.insert(s.path).second) continue;
            float aspect = ViewBoxAspect(ReadFile(file));
            ASSERT_GT(aspect, 0) << s.path << " has no viewBox";
            // The tolerance is 1% of the picture's own aspect, so a 2:1 picture may differ by 0.02
            // and a square one by 0.01.
            EXPECT_NEAR(aspect, s.size.x / s.size.y, 0.01f * aspect) << s.path << " would be drawn stretched";
        }
        Destroy(go);
    }
    h.StepFrames(1);
    // The pieces flying to the top bar and the HUD's star use the same mapping.
    for (const std::string& path : {Configure::StarGold(), Configure::Chocolate1()})
        EXPECT_TRUE(fs::is_regular_file(kContent / PlayTemplates::SpriteFor(path)->path)) << path;
}

TEST_F(Art, PiecesFitTheirCell) {
    // Walks the kinds by number from 0 to COLLECTIBLE_20. This relies on the enumeration having no
    // gaps, which the item kind tests pin at several points.
    for (int k = 0; k <= int(ITEM_TYPE::COLLECTIBLE_20); ++k) {
        std::string path = PlayTemplates::ItemTemplatePath(ITEM_TYPE(k));
        // A kind without a template path has no picture to measure.
        if (path.empty()) continue;
        // SpriteFor gives the size straight from the path, so nothing needs to be instantiated.
        Vector2 size = PlayTemplates::SpriteFor(path)->size;
        EXPECT_FLOAT_EQ(size.x, Board::NodeSize()) << path;
        EXPECT_FLOAT_EQ(size.y, Board::NodeSize()) << path;
    }
}

// What SDL2_image's SVG loader draws; anything else it silently drops (or, for gradients,
// draws flat), so a picture using it looks wrong in the game but fine in a browser.
TEST(ArtFiles, UseOnlyWhatTheSvgLoaderUnderstands) {
    // Names are compared exactly, capitals included, since SVG is case-sensitive: "lineargradient"
    // would fail.
    const std::set<std::string> elements{
        "svg",    "defs",    "linearGradient", "radialGradient", "stop",     "g",   "path",
        "circle", "ellipse", "rect",           "polygon",        "polyline", "line"};
    const std::set<std::string> attributes{"xmlns",
                                           "width",
                                           "height",
                                           "viewBox",
                                           "id",
                                           "x1",
                                           "y1",
                                           "x2",
                                           "y2",
                                           "cx",
                                           "cy",
                                           "r",
                                           "fx",
                                           "fy",
                                           "gradientUnits",
                                           "gradientTransform",
                                           "offset",
                                           "stop-color",
                                           "stop-opacity",
                                           "d",
                                           "fill",
                                           "fill-opacity",
                                           "fill-rule",
                                           "stroke",
                                           "stroke-width",
                                           "stroke-linejoin",
                                           "stroke-linecap",
                                           "stroke-opacity",
                                           "stroke-dasharray",
                                           "opacity",
                                           "transform",
                                           "x",
                                           "y",
                                           "rx",
                                           "ry",
                                           "points"};
    const std::set<std::string> gradientPositions{"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"};
    // Group 1 is the slash of a closing tag, group 2 the element and group 3 its attributes. A
    // letter must follow the bracket or slash, so the XML declaration and the opening of a comment
    // don't match.
    static const std::regex tag(R"(<(/?)([A-Za-z]+)([^>]*)>)");
    // The backslash before the last quote is needed: a bare quote right after the bracket would
    // end the raw string there. To the regex it is still just a quote.
    static const std::regex attr(R"(([A-Za-z:-]+)="([^"]*)\")");
    static const std::regex url(R"(url\(#([^)]+)\))");
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(kContent / "Art")) {
        if (e.path().extension() != ".svg") continue;
        fs::path rel = fs::relative(e.path(), kContent / "Art");
        // The path is taken relative to Art so that its first component is the top folder, which
        // lets the whole Demo folder be left out.
        if (*rel.begin() == "Demo") continue;
        SCOPED_TRACE(rel.string());
        ++files;
        std::string svg = ReadFile(e.path());
        // The limit is 8 * 1024 = 8192 bytes, and a file of exactly that size already fails.
        EXPECT_LT(svg.size(), 8u * 1024) << "keep pictures small";
        // Starts empty for each file, as ids don't carry over from one picture to another. It
        // fills in document order, which is how a gradient placed after its first use is caught.
        std::set<std::string> defined;
        for (std::sregex_iterator t(svg.begin(), svg.end(), tag), end; t != end; ++t) {
            if ((*t)[1] == "/") continue;
            // Copied into named strings because the attribute iterator below keeps pointing into
            // `rest`; a temporary would be gone while the loop still ran.
            std::string name = (*t)[2], rest = (*t)[3];
            EXPECT_TRUE(elements.count(name)) << "<" << name << "> is not drawn";
            bool gradient = name == "linearGradient" || name == "radialGradient";
            // Looked up in the whole tag before the attribute loop, because gradientUnits may be
            // written after the positions it affects.
            bool userSpace = rest.find(R"(gradientUnits="userSpaceOnUse")") != std::string::npos;
            for (std::sregex_iterator a(rest.begin(), rest.end(), attr); a != end; ++a) {
                std::string key = (*a)[1], value = (*a)[2];
                EXPECT_TRUE(attributes.count(key)) << key << " on <" << name << "> is ignored";
                // Only gradients count as definitions, so a url() that points at the id of any
                // other element fails below.
                if (gradient && key == "id") defined.insert(value);
                // Plain fractions in bounding-box units come out as one flat colour.
                if (gradient && !userSpace && gradientPositions.count(key)) {
                    // On a gradient without userSpaceOnUse, cx="50%" passes and cx="0.5" fails,
                    // because its last character is a digit.
                    EXPECT_EQ(value.back(), '%') << key << "=\"" << value << "\" on <" << name << ">";
                }
                std::smatch ref;
                if (std::regex_search(value, ref, url)) {
                    EXPECT_TRUE(defined.count(ref[1]))
                        << "url(#" << ref[1] << ") is used before it is defined";
                }
            }
        }
    }
    // Keeps the test from passing merely because the scan found few pictures or none.
    EXPECT_GT(files, 150);
}

// Every effect is invisible by the time the pool hides it (no pop at the end), and the next
// explosion of the same kind starts whole again.
TEST_F(Art, PooledEffectsEndInvisibleAndRestartWhole) {
    // Six effects without a colour and three for each of six colours, 24 in all.
    std::vector<std::string> effects{Configure::RingExplosion(),      Configure::MarshmallowExplosion(),
                                     Configure::ChocolateExplosion(), Configure::RainbowExplosion(),
                                     Configure::StarExplode(),        Configure::CoinExplode()};
    for (int c = 1; c <= 6; ++c)
        for (const char* e : {"Cookie Explosion", "Explosion", "Striped"})
            effects.push_back(Configure::EffectByColor(e, c));
    // The highest alpha among the object's sprites, so a result of 0 means that not one of them
    // can still be seen.
    auto maxAlpha = [](GameObject* go) {
        float a = 0;
        for (SpriteRenderer* sr : Sprites(go)) a = std::max(a, sr->color.a);
        return a;
    };
    for (const std::string& path : effects) {
        SCOPED_TRACE(path);
        GameObject* first = EffectPool::Place(path, {1, 2, 0}, 1.f);
        ASSERT_NE(first, nullptr);
        // The effect is placed for one second. At 0.95 it must still be active yet fully
        // transparent, and the further 0.1 goes past its end, where the pool switches it off.
        h.StepSeconds(0.95);
        ASSERT_TRUE(first->activeSelf());
        EXPECT_FLOAT_EQ(maxAlpha(first), 0.f);
        h.StepSeconds(0.1);
        ASSERT_FALSE(first->activeSelf());
        // Placed somewhere else on purpose: the old spot is about 2.8 units away, so parts left at
        // their former positions would fail the 0.3 check below.
        GameObject* again = EffectPool::Place(path, {3, 4, 0}, 1.f);
        EXPECT_EQ(again, first) << "the pool reuses the instance";
        // One frame of animation runs before the readings, so alpha and distance are held to
        // limits near the starting values and not to the exact ones.
        h.StepFrames(1);
        auto* own = again->GetComponent<SpriteRenderer>();
        ASSERT_NE(own, nullptr);
        EXPECT_GT(own->color.a, 0.9f);
        for (Transform* part : again->transform()->children())
            EXPECT_LT(Vector3::Distance(part->position(), {3, 4, 0}), 0.3f) << "parts start near the centre";
    }
}

// An explosion takes a resting instance of its own kind, the first made of those resting, and
// never one still showing or one of another kind.
TEST_F(Art, ThePoolHandsOutTheFirstRestingInstanceOfTheKind) {
    // Two kinds and two lengths are mixed so that resting, showing and foreign instances exist at
    // the same moment.
    const std::string blue = Configure::CookieExplosion(1), red = Configure::CookieExplosion(5);
    GameObject* a = EffectPool::Place(blue, {0, 0, 0}, 0.5f);
    GameObject* b = EffectPool::Place(blue, {1, 0, 0}, 1.f);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "the first is still showing";
    h.StepSeconds(0.6);  // a rests, b still shows
    GameObject* other = EffectPool::Place(red, {0, 0, 0}, 0.5f);
    EXPECT_NE(other, a) << "another kind gets its own instance";
    // At 0.6 seconds `a` has passed its 0.5 and rests, while `b` still has 0.4 to go, so the pool
    // has just one blue instance to give.
    EXPECT_EQ(EffectPool::Place(blue, {2, 0, 0}, 0.5f), a);
    h.StepSeconds(0.6);  // all rest
    // `b` came to rest at 1.0 and `a`, used again from 0.6, only at 1.1. Getting `a` shows that
    // the order of creation decides, not the time spent resting.
    EXPECT_EQ(EffectPool::Place(blue, {3, 0, 0}, 0.5f), a) << "the first made comes first";
    EXPECT_EQ(EffectPool::Place(blue, {4, 0, 0}, 0.5f), b);
}

// The beams of the line and X breakers sweep out from the breaker to beyond the board, and
// are gone before the breaker's code removes them after a second.
TEST_F(Art, BeamsSweepOutAndFadeWithinASecond) {
    std::vector<std::string> beams{Configure::XBreakerAnimation1(), Configure::XBreakerAnimation2(),
                                   Configure::RowBreakerAnimation()};
    for (int c = 1; c <= 6; ++c) {
        beams.push_back(Configure::StripeAnim("StripeAnim", c));
        beams.push_back(Configure::StripeAnim("BigStripeAnim", c));
    }
    for (const std::string& path : beams) {
        SCOPED_TRACE(path);
        GameObject* go = Templates::Instantiate(path);
        ASSERT_NE(go, nullptr);
        // A turn other than zero, so that the check below would notice an animation that
        // overwrites the root's rotation.
        go->transform()->localRotation = 90;
        ASSERT_EQ(go->transform()->childCount(), 2);
        h.StepSeconds(0.1);
        // The beam is given no position, so a child's distance from the origin serves as how far
        // it has swept.
        float early = go->transform()->GetChild(0)->position().Magnitude();
        h.StepSeconds(0.4);
        float later = go->transform()->GetChild(0)->position().Magnitude();
        EXPECT_GT(later, early);
        // With cells 0.96 apart, the centres of the first and last of nine columns lie 8 * 0.96 =
        // 7.68 apart, so 8 units carries a beam past the farthest cell centre even from an edge.
        EXPECT_GT(later, 8.f) << "reaches the edge of a 9 x 9 board and beyond";
        EXPECT_NEAR(go->transform()->localRotation, 90.f, 1e-4f) << "keeps the turn it was placed with";
        // Brings the total to 0.1 + 0.4 + 0.45 = 0.95 seconds, just short of the second after
        // which the breaker removes the beam.
        h.StepSeconds(0.45);
        for (SpriteRenderer* sr : Sprites(go)) EXPECT_FLOAT_EQ(sr->color.a, 0.f);
        Destroy(go);
    }
}

}  // namespace

TEST_F(Art, BeamsAndBlastsKeepToTheBoardsCellsWhileTheirMasksAreOn) {
    const std::vector<std::string> clipped{
        Configure::StripeAnim("StripeAnim", 1), Configure::StripeAnim("BigStripeAnim", 2),
        Configure::XBreakerAnimation1(), Configure::EffectByColor("Explosion", 3),
        Configure::RainbowExplosion()};
    // One mask cell stands in for a whole board's masks; switching it on and off is all that
    // separates the two rounds.
    GameObject* cell = Templates::Instantiate(Configure::Mask());
    ASSERT_NE(cell, nullptr);
    for (bool masksOn : {true, false}) {
        // Set before the templates are instantiated. No frame is stepped before the check, so a
        // sprite's mask setting must already be right when Instantiate returns.
        cell->SetActive(masksOn);
        for (const std::string& path : clipped) {
            SCOPED_TRACE(path + (masksOn ? " (masks on)" : " (masks off)"));
            GameObject* go = Templates::Instantiate(path);
            ASSERT_NE(go, nullptr);
            for (SpriteRenderer* sr : Sprites(go))
                EXPECT_EQ(sr->maskInteraction,
                          masksOn ? SpriteMaskInteraction::VisibleInsideMask : SpriteMaskInteraction::None)
                    << "without masks (the tutorial's help) they show whole";
            Destroy(go);
        }
    }
    // A piece's own small burst is not cut.
    GameObject* small = Templates::Instantiate(Configure::EffectByColor("Cookie Explosion", 1));
    cell->SetActive(true);
    for (SpriteRenderer* sr : Sprites(small)) EXPECT_EQ(sr->maskInteraction, SpriteMaskInteraction::None);
}
