/*
 * Turns cell contents into short text codes and back, and gives item kinds their tileset names.
 * Parse peels the suffixes off the end, waffle first and then cage, and matches what is left to an
 * item; Format writes the same parts in the opposite order. Both directions share kLetters, and no
 * state is kept between calls.
 */
#include "game/playdev/CellCodes.h"

#include <charconv>

namespace {
// A letter's index plus one is its colour number, so B is 1 and Y is 6. Parse and ItemCode both
// count on this order.
constexpr std::string_view kLetters = "BGOPRY";

bool ParseNumber(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be the number: "3x" stops at the x and fails, and so does an empty
    // text. A failed call may still have written to out.
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

namespace CellCodes {

std::optional<CellCode> Parse(std::string_view text) {
    CellCode code;
    // "B#~2" gives waffle 2 here and leaves "B#"; the cage step then leaves "B". The first '~' is
    // the one that splits, so "B~1~2" fails because "1~2" is not a number.
    if (size_t tilde = text.find('~'); tilde != std::string_view::npos) {
        int layers = 0;
        if (!ParseNumber(text.substr(tilde + 1), layers) || layers < 1 || layers > 3) return std::nullopt;
        code.waffle = layers;
        text = text.substr(0, tilde);
    }
    if (!text.empty() && text.back() == '#') {
        code.cage = true;
        text.remove_suffix(1);
    }
    // A suffix alone, such as "#" or "~2", is refused. An empty cell with a cage has to be written
    // ".#".
    if (text.empty()) return std::nullopt;
    if (text == ".") return code;
    if (text == "?") {
        code.item = ITEM_TYPE::COOKIE_RAMDOM;
        return code;
    }
    if (text == "*") {
        code.item = ITEM_TYPE::COOKIE_RAINBOW;
        return code;
    }
    if (text == "M") {
        code.item = ITEM_TYPE::MARSHMALLOW;
        return code;
    }
    size_t colour = kLetters.find(text[0]);
    // A colour letter takes one breaker letter at most. "Bcc" skips this branch and is refused
    // below, where "cc" does not read as a number.
    if (colour != std::string_view::npos && text.size() <= 2) {
        int c = int(colour) + 1;
        if (text.size() == 1)
            code.item = ItemKind::Cookie(c);
        else if (text[1] == 'c')
            code.item = ItemKind::ColumnBreaker(c);
        else if (text[1] == 'r')
            code.item = ItemKind::RowBreaker(c);
        else if (text[1] == 'b')
            code.item = ItemKind::BombBreaker(c);
        else if (text[1] == 'x')
            code.item = ItemKind::XBreaker(c);
        else
            return std::nullopt;
        return code;
    }
    int n = 0;
    if (text.size() >= 2 && ParseNumber(text.substr(1), n)) {
        switch (text[0]) {
            case 'g':
                code.item = ItemKind::Gingerbread(n);
                break;
            case 'C':
                code.item = ItemKind::Chocolate(n);
                break;
            case 'K':
                code.item = ItemKind::RockCandy(n);
                break;
            case 'L':
                code.item = ItemKind::Collectible(n);
                break;
            default:
                return std::nullopt;
        }
        // A number for which the ItemKind call answers NONE is refused, so that a numbered code
        // cannot pass for an empty cell.
        if (code.item == ITEM_TYPE::NONE) return std::nullopt;
        return code;
    }
    return std::nullopt;
}

std::string ItemCode(ITEM_TYPE t) {
    using namespace ItemKind;
    if (t == ITEM_TYPE::NONE) return ".";
    if (t == ITEM_TYPE::COOKIE_RAMDOM) return "?";
    if (t == ITEM_TYPE::COOKIE_RAINBOW) return "*";
    if (t == ITEM_TYPE::MARSHMALLOW) return "M";
    // A colour other than 0 covers plain cookies and breakers alike, and the suffix tells them
    // apart. Colour 3 gives "O", and its row breaker "Or".
    if (int c = CookieColor(t)) {
        std::string s(1, kLetters[size_t(c - 1)]);
        if (IsColumnBreaker(t))
            s += 'c';
        else if (IsRowBreaker(t))
            s += 'r';
        else if (IsBombBreaker(t))
            s += 'b';
        else if (IsXBreaker(t))
            s += 'x';
        return s;
    }
    if (IsGingerbread(t)) return "g" + std::to_string(ColorOf(t));
    if (IsChocolate(t)) return "C" + std::to_string(ChocolateLayers(t));
    if (IsRockCandy(t)) return "K" + std::to_string(ColorOf(t));
    if (IsCollectible(t)) return "L" + std::to_string(ColorOf(t));
    return std::string(Name(t));  // the random placeholders of level data
}

std::string Format(ITEM_TYPE item, bool cage, int waffle) {
    std::string s = ItemCode(item);
    // Cage before waffle, the order Parse expects: a caged blue cookie with two layers gives
    // "B#~2".
    if (cage) s += '#';
    if (waffle > 0) s += "~" + std::to_string(waffle);
    return s;
}

std::string TileName(ITEM_TYPE t) {
    using namespace ItemKind;
    if (t == ITEM_TYPE::NONE) return "";
    if (t == ITEM_TYPE::COOKIE_RAMDOM) return "random_item";
    if (t == ITEM_TYPE::COOKIE_RAINBOW) return "rainbow";
    if (t == ITEM_TYPE::MARSHMALLOW) return "marshmallow";
    if (t == ITEM_TYPE::GINGERBREAD_RANDOM) return "generic_gingerbread";
    if (t == ITEM_TYPE::ROCK_CANDY_RANDOM) return "generic_rock_candy";
    if (IsChocolate(t)) return "chocolate_" + std::to_string(ChocolateLayers(t));
    if (IsCollectible(t)) return "collectible_" + std::to_string(ColorOf(t));
    // Colours count from 1 and the name table from 0, so a kind without a colour has to be
    // answered above this line.
    std::string colour(kColorNames[size_t(ColorOf(t) - 1)]);
    if (IsCookie(t)) return colour;
    if (IsColumnBreaker(t)) return colour + "_column_breaker";
    if (IsRowBreaker(t)) return colour + "_row_breaker";
    if (IsBombBreaker(t)) return colour + "_bomb_breaker";
    if (IsXBreaker(t)) return colour + "_x_breaker";
    if (IsGingerbread(t)) return colour + "_gingerbread";
    if (IsRockCandy(t)) return colour + "_rock_candy";
    return "";
}

}  // namespace CellCodes
