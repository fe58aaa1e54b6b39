// Employee records for the scenario fixtures, built from the layout written out here (not from
// the code under test): the employee number, then the employee form's fields 1 to 54 in order,
// each value blank-filled to its width, 281 bytes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace fixture {

struct RecordField {
    const char* name;
    int width;
};

inline constexpr RecordField kEmployeeRecord[] = {
    {"number", 4},   {"dept", 2},       {"last", 15},     {"first", 10},       {"initial", 1},
    {"street", 25},  {"city", 20},      {"state", 2},     {"zip", 10},         {"ssn", 9},
    {"status", 1},   {"exemptions", 2}, {"rate1", 7},     {"rate2", 7},        {"type1", 1},
    {"type2", 1},    {"wc", 4},         {"ded1", 7},      {"ded2", 7},         {"ded3", 7},
    {"ded4", 7},     {"bal3", 8},       {"bal4", 8},      {"freq", 1},         {"area", 3},
    {"exchange", 3}, {"line", 4},       {"job", 15},      {"f1099", 1},        {"birth_m", 2},
    {"birth_d", 2},  {"birth_y", 4},    {"spouse_m", 2},  {"spouse_d", 2},     {"spouse_y", 4},
    {"anniv_m", 2},  {"anniv_d", 2},    {"anniv_y", 4},   {"spouse_name", 10}, {"hire_m", 2},
    {"hire_d", 2},   {"hire_y", 4},     {"raise_m", 2},   {"raise_d", 2},      {"raise_y", 4},
    {"term_m", 2},   {"term_d", 2},     {"term_y", 4},    {"fica", 1},         {"sdi", 1},
    {"auto", 1},     {"fed_add", 7},    {"state_add", 7}, {"fed_fixed", 7},    {"state_fixed", 7},
};
inline constexpr int kEmployeeFields = sizeof kEmployeeRecord / sizeof kEmployeeRecord[0];

using Values = std::map<std::string, std::string>;

// The 281 bytes of a record: each value blank-filled to its field's width. A value that names
// no field is a mistake of the test, and so is one longer than its field unless `cut_long`
// says to cut it to the field, as a stored record holds it.
inline std::string employee_bytes(const Values& values, bool cut_long = false) {
    std::string bytes;
    int known = 0;
    for (const RecordField& f : kEmployeeRecord) {
        std::string v;
        if (auto it = values.find(f.name); it != values.end()) {
            v = it->second;
            ++known;
        }
        if (!cut_long) {
            EXPECT_LE(v.size(), static_cast<std::size_t>(f.width)) << f.name;
        }
        v.resize(static_cast<std::size_t>(f.width), ' ');
        bytes += v;
    }
    EXPECT_EQ(known, static_cast<int>(values.size())) << "a value names no field";
    EXPECT_EQ(bytes.size(), 281u);
    return bytes;
}

}  // namespace fixture
