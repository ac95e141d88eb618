#pragma once
// The game session of the scene under test (the newest live one), and its tables set
// up a column at a time, as tests describe a level or a customer.
#include <vector>

#include "core/GameSession.h"

namespace game_test {

inline GameSession& session() { return GameSession::current(); }
inline GameTables& tables() { return session().tables(); }
inline std::vector<int>& stars() { return session().levelStars(); }

// Row k of a table, the table grown to hold it.
inline LevelRow& levelRow(size_t k) {
    auto& rows = tables().levels;
    if (rows.size() <= k) rows.resize(k + 1);
    return rows[k];
}
inline CustomerRow& customerRow(size_t k) {
    auto& rows = tables().customers;
    if (rows.size() <= k) rows.resize(k + 1);
    return rows[k];
}

// The table holds n rows, each with `value` in the field (the others kept).
template <class T, class V>
void fillLevels(T LevelRow::*field, size_t n, const V& value) {
    auto& rows = tables().levels;
    rows.resize(n);
    for (auto& r : rows) r.*field = T(value);
}
template <class T, class V>
void fillCustomers(T CustomerRow::*field, size_t n, const V& value) {
    auto& rows = tables().customers;
    rows.resize(n);
    for (auto& r : rows) r.*field = T(value);
}

// One field of every row, in order.
template <class T>
std::vector<T> levelColumn(const GameTables& t, T LevelRow::*field) {
    std::vector<T> out;
    for (const auto& r : t.levels) out.push_back(r.*field);
    return out;
}
template <class T>
std::vector<T> customerColumn(const GameTables& t, T CustomerRow::*field) {
    std::vector<T> out;
    for (const auto& r : t.customers) out.push_back(r.*field);
    return out;
}

}  // namespace game_test
