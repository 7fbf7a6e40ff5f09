/*
 * Turns the text of a script into commands, or into the first mistake with its line number,
 * without an engine or a board. The text is cut into lines and words, and a Parser goes through
 * them once, checking cells and directions against the Shape of the level. Between lines it keeps
 * an open set-board block, the line of the first move and the sum of the waits, so the order of
 * the lines counts. CheckScript runs the same parse and hands back the message alone.
 */
#include "game/playdev/ScriptCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ScenarioScript {

std::optional<SWAP_DIRECTION> ParseDirection(std::string_view w) {
    if (w == "up") return SWAP_DIRECTION::TOP;
    if (w == "down") return SWAP_DIRECTION::BOTTOM;
    if (w == "left") return SWAP_DIRECTION::LEFT;
    if (w == "right") return SWAP_DIRECTION::RIGHT;
    return std::nullopt;
}

// Rows count downwards, so up is row -1: from cell 3 4 it leads to 2 4.
std::pair<int, int> Step(SWAP_DIRECTION dir) {
    switch (dir) {
        case SWAP_DIRECTION::TOP:
            return {-1, 0};
        case SWAP_DIRECTION::BOTTOM:
            return {1, 0};
        case SWAP_DIRECTION::LEFT:
            return {0, -1};
        case SWAP_DIRECTION::RIGHT:
            return {0, 1};
        default:
            return {0, 0};
    }
}

std::string Quote(std::string_view s) {
    std::string out = "'";
    size_t n = 0;
    for (unsigned char ch : s) {
        if (++n > 32) {
            out += "...";
            break;
        }
        out += ch >= 0x20 && ch < 0x7f ? char(ch) : '?';
    }
    return out + "'";
}

// Counting '\r' as blank makes a script with CRLF line ends read like one with LF.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The words of a line up to a word that starts with '#'.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // The words are views into the script text, which has to outlive them.
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool AllDigits(std::string_view w) {
    if (w.empty()) return false;
    for (char ch : w)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Plain decimals only ("2", "0.5"): no sign, exponent, infinity or not-a-number.
std::optional<double> ParseSeconds(std::string_view w) {
    // Without a dot the fraction is taken as "0", so "2" passes. ".5" passes too, while "2." and
    // "1.2.3" fail on the fraction.
    size_t dot = w.find('.');
    std::string_view whole = w.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view("0") : w.substr(dot + 1);
    if (!(AllDigits(whole) || (whole.empty() && !fraction.empty())) || !AllDigits(fraction))
        return std::nullopt;
    double v = 0;
    // A digit string too large for a double passes the test above and is refused here through ec.
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<BOOSTER_TYPE> ParseBooster(std::string_view w) {
    if (w == "single") return BOOSTER_TYPE::SINGLE_BREAKER;
    if (w == "row") return BOOSTER_TYPE::ROW_BREAKER;
    if (w == "column") return BOOSTER_TYPE::COLUMN_BREAKER;
    if (w == "rainbow") return BOOSTER_TYPE::RAINBOW_BREAKER;
    if (w == "oven") return BOOSTER_TYPE::OVEN_BREAKER;
    return std::nullopt;
}

std::string Count(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string CellName(int r, int c) {
    return std::to_string(r) + " " + std::to_string(c);
}

namespace {

class Parser {
public:
    explicit Parser(const Shape& shape) : m_shape(shape) {}

    // Lines count from 1 and blank ones count too, so the number fits the script as an editor
    // shows it. On failure out keeps the commands read before the mistake.
    std::optional<Failure> Parse(std::string_view text, std::vector<Command>& out) {
        int line = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            ++line;
            auto fault = Line(line, Words(text.substr(pos, end - pos)), out);
            if (fault) return Failure{line, *fault};
            // Steps over the newline; for a last line without one it lands past the end and stops
            // the loop.
            pos = end + 1;
        }
        // The block is reported at its own line, since the end of the text says nothing of where
        // it began.
        if (m_block) return Failure{m_block->line, "set-board without end"};
        return std::nullopt;
    }

private:
    std::optional<std::string> Line(int line, const std::vector<std::string_view>& w,
                                    std::vector<Command>& out) {
        if (w.empty()) return std::nullopt;
        // Until "end", lines with words are rows of the board, so a command such as print in there
        // is read as cell codes. Blank and comment lines are dropped before this and do not count
        // as rows.
        if (m_block) return BoardRow(w, out);

        const std::string_view name = w[0];
        const size_t args = w.size() - 1;
        Command cmd;
        cmd.line = line;
        auto arity = [&](size_t n, const char* usage) -> std::optional<std::string> {
            if (args == n) return std::nullopt;
            return std::string(usage);
        };
        if (name == "swap") {
            if (auto e = arity(3, "swap wants a row, a column and a direction: swap R C up|down|left|right"))
                return e;
            if (auto e = Cell(w[1], w[2], cmd)) return e;
            auto dir = ParseDirection(w[3]);
            if (!dir) return Quote(w[3]) + " is not a direction (up, down, left, right)";
            auto [dr, dc] = Step(*dir);
            // "swap 0 3 up" would need row -1. Whether the two cells hold pieces is left to the
            // Session, as it changes in play.
            if (!m_shape.Inside(cmd.r + dr, cmd.c + dc))
                return "swap " + CellName(cmd.r, cmd.c) + " " + std::string(w[3]) + " leaves the board";
            cmd.op = Op::Swap;
            cmd.dir = *dir;
            cmd.word = std::string(w[3]);
        } else if (name == "tap") {
            if (auto e = arity(2, "tap wants a row and a column: tap R C")) return e;
            if (auto e = Cell(w[1], w[2], cmd)) return e;
            cmd.op = Op::Tap;
        } else if (name == "booster") {
            if (auto e = arity(1, "booster wants a name: single, row, column, rainbow or oven")) return e;
            auto kind = ParseBooster(w[1]);
            if (!kind) return Quote(w[1]) + " is not a booster (single, row, column, rainbow, oven)";
            cmd.op = Op::Booster;
            cmd.booster = *kind;
            cmd.word = std::string(w[1]);
        } else if (name == "wait") {
            if (auto e = arity(1, "wait wants a number of seconds: wait 1.5")) return e;
            auto s = ParseSeconds(w[1]);
            if (!s) return Quote(w[1]) + " is not a number of seconds";
            if (*s > kMaxWait) return "wait " + Quote(w[1]) + " is longer than 3600 seconds";
            // A wait may be within the limit and the sum not: 2000 and then 1700 seconds make
            // 3700, and the second is refused.
            m_waited += *s;
            if (m_waited > kMaxWait) return "the waits of the script add up to more than 3600 seconds";
            cmd.op = Op::Wait;
            cmd.seconds = *s;
        } else if (name == "set-board") {
            if (auto e = arity(0, "set-board stands alone; the rows follow on the next lines")) return e;
            // Zero means no move so far, as lines start at 1. Wait and print do not set it, and
            // several set-board blocks may stand before the first move.
            if (m_firstMove)
                return "set-board must come before the first swap, tap or booster (line " +
                       std::to_string(m_firstMove) + ")";
            cmd.op = Op::SetBoard;
            // Held back until "end" completes the rows; it keeps the line of set-board, which is
            // the line a later failure names.
            m_block = cmd;
            m_blockRows = 0;
            return std::nullopt;
        } else if (name == "print") {
            if (auto e = arity(0, "print takes nothing")) return e;
            cmd.op = Op::Print;
        } else if (name == "end") {
            return "end without set-board";
        } else {
            return "unknown command " + Quote(name) + " (swap, tap, booster, wait, set-board, print)";
        }
        if ((cmd.op == Op::Swap || cmd.op == Op::Tap || cmd.op == Op::Booster) && !m_firstMove)
            m_firstMove = line;
        return Push(std::move(cmd), out);
    }

    std::optional<std::string> BoardRow(const std::vector<std::string_view>& w, std::vector<Command>& out) {
        Command& block = *m_block;
        if (w.size() == 1 && w[0] == "end") {
            if (m_blockRows != m_shape.rows)
                return "set-board has " + Count(m_blockRows, "row") + "; the board has " +
                       std::to_string(m_shape.rows);
            // block refers to the value inside m_block, so it is moved out before reset destroys
            // it.
            Command done = std::move(block);
            m_block.reset();
            return Push(std::move(done), out);
        }
        if (m_blockRows == m_shape.rows)
            return "set-board has all " + std::to_string(m_shape.rows) + " rows of the board; end expected";
        if (int(w.size()) != m_shape.columns)
            return "a row of " + Count(int(w.size()), "cell") + "; the board has " +
                   Count(m_shape.columns, "column");
        const int r = m_blockRows;
        for (int c = 0; c < m_shape.columns; ++c) {
            std::string_view word = w[size_t(c)];
            auto code = CellCodes::Parse(word);
            if (!code) return Quote(word) + " (cell " + CellName(r, c) + ") is not a cell code";
            if (code->item == ITEM_TYPE::COOKIE_RAMDOM)
                return "'?' (cell " + CellName(r, c) + ") is for level data: write the piece";
            // A '.' is still stored for such a cell, which keeps the codes at r * columns + c, the
            // place where SetBoard looks.
            if (!m_shape.Stores(r, c) && word != ".")
                return "cell " + CellName(r, c) + " holds no pieces in this level: write '.'";
            block.cells.push_back(*code);
        }
        ++m_blockRows;
        return std::nullopt;
    }

    std::optional<std::string> Cell(std::string_view row, std::string_view column, Command& cmd) const {
        if (!AllDigits(row)) return "row " + Quote(row) + " is not a number";
        if (!AllDigits(column)) return "column " + Quote(column) + " is not a number";
        std::string where = "cell " + std::string(row) + " " + std::string(column);
        // At most six digits reach from_chars, so the value fits int; the text is cut to 48
        // characters because the words may be of any length.
        if (row.size() > 6 || column.size() > 6) return where.substr(0, 48) + " is outside the board";
        std::from_chars(row.data(), row.data() + row.size(), cmd.r);
        std::from_chars(column.data(), column.data() + column.size(), cmd.c);
        if (!m_shape.Inside(cmd.r, cmd.c))
            return where + " is outside the board (rows 0-" + std::to_string(m_shape.rows - 1) +
                   ", columns 0-" + std::to_string(m_shape.columns - 1) + ")";
        return std::nullopt;
    }

    // A set-board counts as one command however many rows it has.
    std::optional<std::string> Push(Command cmd, std::vector<Command>& out) {
        if (out.size() >= kMaxCommands) return "more than " + std::to_string(kMaxCommands) + " commands";
        out.push_back(std::move(cmd));
        return std::nullopt;
    }

    // Held by reference: the Shape must outlive the Parser.
    const Shape& m_shape;
    std::optional<Command> m_block;  // the set-board being read
    int m_blockRows = 0;
    int m_firstMove = 0;  // line of the first swap, tap or booster
    double m_waited = 0;
};

}  // namespace

std::optional<Failure> ParseScript(std::string_view text, const Shape& shape, std::vector<Command>& out) {
    return Parser(shape).Parse(text, out);
}

std::optional<std::string> CheckScript(std::string_view text, int rows, int columns,
                                       const std::vector<bool>& stores) {
    Shape shape;
    shape.rows = rows;
    shape.columns = columns;
    shape.stores = stores;
    // A list that is too short is filled with false, so the cells it leaves out take no pieces; a
    // negative size counts as 0.
    shape.stores.resize(size_t(std::max(0, rows)) * size_t(std::max(0, columns)));
    std::vector<Command> commands;
    auto fault = ParseScript(text, shape, commands);
    if (!fault) return std::nullopt;
    return std::to_string(fault->line) + ": " + fault->message;
}

}  // namespace ScenarioScript
