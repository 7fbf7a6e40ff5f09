// The booster stock: data of the progress store, read and written by the rules (the start
// boosters, a used booster) and shown by the booster bar.

#include "game/play/BoosterStock.h"

#include "engine/core/Debug.h"
#include "game/data/GameData.h"

using namespace engine;

// Reads and writes the player's count of each booster through the GameData singleton, with one
// getter and one saver per kind. Nothing is cached here, so a count read after a save comes from
// the store again. Without a store, reading gives 0 and saving is dropped with a warning.
int BoosterStock(BOOSTER_TYPE kind) {
    GameData* d = GameData::instance;
    if (!d) return 0;
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return d->GetSingleBreaker();
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return d->GetColumnBreaker();
        case BOOSTER_TYPE::ROW_BREAKER:
            return d->GetRowBreaker();
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return d->GetRainbowBreaker();
        case BOOSTER_TYPE::OVEN_BREAKER:
            return d->GetOvenBreaker();
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            return d->GetBeginFiveMoves();
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            return d->GetBeginRainbow();
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            return d->GetBeginBombBreaker();
        case BOOSTER_TYPE::NONE:
            return 0;
    }
    // Reached only by a value that matches none of the enumerators, such as a bad cast; it then
    // counts as no stock.
    return 0;
}

// The number is the new total and not a change: to spend one, the caller reads the stock and
// passes it back less one, so 3 is saved as 2. It is passed on without a range check.
void SaveBoosterStock(BOOSTER_TYPE kind, int number) {
    GameData* d = GameData::instance;
    if (!d) {
        Debug::LogWarning("Booster: no progress store; the booster stock is not saved");
        return;
    }
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            d->SaveSingleBreaker(number);
            break;
        case BOOSTER_TYPE::COLUMN_BREAKER:
            d->SaveColumnBreaker(number);
            break;
        case BOOSTER_TYPE::ROW_BREAKER:
            d->SaveRowBreaker(number);
            break;
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            d->SaveRainbowBreaker(number);
            break;
        case BOOSTER_TYPE::OVEN_BREAKER:
            d->SaveOvenBreaker(number);
            break;
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            d->SaveBeginFiveMoves(number);
            break;
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            d->SaveBeginRainbow(number);
            break;
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            d->SaveBeginBombBreaker(number);
            break;
        // No booster has no stock, so there is nothing to write.
        case BOOSTER_TYPE::NONE:
            break;
    }
}
