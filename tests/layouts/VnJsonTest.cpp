/*
 * Checks the vn::Json_ lookup helpers, which read members and elements from cJSON trees and fall
 * back to a caller's default. Each test parses a literal through Doc, asks the helpers for values
 * by name or index, and compares them with what the text holds. The cases separate an absent
 * member from one of the wrong type, and cover null nodes, scalars and out-of-range indexes.
 */
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <climits>
#include <memory>

#include "layouts/VnJson.h"

namespace {

// Owns the parsed tree, so nodes and strings taken from json die with the Doc. Text that fails to
// parse leaves json null, hence the ASSERT_NE before nodes are used.
struct Doc {
    explicit Doc(const char* text) : json(cJSON_Parse(text)) {}
    ~Doc() { cJSON_Delete(json); }
    cJSON* json;
};

}  // namespace

TEST(VnJson, MemberNamesIgnoreAsciiCaseAndTheFirstMatchWins) {
    Doc d(R"({"scaleX": 2, "SCALEX": 3, "Ä": 1, "name": "a"})");
    ASSERT_NE(d.json, nullptr);
    EXPECT_FLOAT_EQ(vn::Json_getFloat(d.json, "ScaleX", 1), 2);
    EXPECT_FLOAT_EQ(vn::Json_getFloat(d.json, "scalex", 1), 2);
    EXPECT_EQ(vn::Json_getItem(d.json, "scale"), nullptr) << "whole names only";
    EXPECT_EQ(vn::Json_getItem(d.json, "ä"), nullptr) << "only ASCII letters fold";
    EXPECT_NE(vn::Json_getItem(d.json, "Ä"), nullptr);
    EXPECT_STREQ(vn::Json_getString(d.json, "NAME", nullptr), "a");
}

TEST(VnJson, DefaultsOnlyForAbsentMembers) {
    Doc d(R"({"s": "text", "n": 2.9, "neg": -2.9, "t": true, "f": false, "z": 0, "null": null,
              "huge": 1e30, "tiny": -1e30, "obj": {}, "arr": [1, 2, 3]})");
    ASSERT_NE(d.json, nullptr);
    struct Case {
        const char* name;
        const char* text;
        float number;
        int integer;
        bool flag;
    } cases[] = {
        // member    string   float   int      bool
        {"s", "text", 0.0f, 0, false},
        {"n", nullptr, 2.9f, 2, false},
        {"neg", nullptr, -2.9f, -2, false},  // truncation toward zero
        {"t", nullptr, 0.0f, 0, true},
        {"f", nullptr, 0.0f, 0, false},
        {"z", nullptr, 0.0f, 0, false},
        {"null", nullptr, 0.0f, 0, false},
        {"huge", nullptr, 1e30f, INT_MAX, false},
        {"tiny", nullptr, -1e30f, INT_MIN, false},
        {"obj", nullptr, 0.0f, 0, false},
        {"arr", nullptr, 0.0f, 0, false},
        {"absent", "dflt", 7.5f, 7, true},
    };
    // A default applies to "absent" alone. A present member of another type reads as zero, null or
    // false, so "s" as an integer is 0 and not 7. Out-of-range numbers clamp: 1e30 becomes
    // INT_MAX.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* text = vn::Json_getString(d.json, c.name, "dflt");
        if (c.text) EXPECT_STREQ(text, c.text);
        else EXPECT_EQ(text, nullptr);
        EXPECT_FLOAT_EQ(vn::Json_getFloat(d.json, c.name, 7.5f), c.number);
        EXPECT_EQ(vn::Json_getInt(d.json, c.name, 7), c.integer);
        EXPECT_EQ(vn::Json_getBool(d.json, c.name, true), c.flag);
    }
}

TEST(VnJson, AbsentObjectsActAsEmpty) {
    EXPECT_EQ(vn::Json_getItem(nullptr, "x"), nullptr);
    EXPECT_STREQ(vn::Json_getString(nullptr, "x", "d"), "d");
    EXPECT_FLOAT_EQ(vn::Json_getFloat(nullptr, "x", 3), 3);
    EXPECT_EQ(vn::Json_getInt(nullptr, "x", -4), -4);
    EXPECT_TRUE(vn::Json_getBool(nullptr, "x", true));
    EXPECT_EQ(vn::Json_getSize(nullptr), 0);
    EXPECT_EQ(vn::Json_getItemAt(nullptr, 0), nullptr);
    // A bare number parses well but has no children, so it must act like an empty object.
    Doc scalar("5");
    EXPECT_EQ(vn::Json_getItem(scalar.json, "x"), nullptr);
    EXPECT_EQ(vn::Json_getSize(scalar.json), 0);
}

TEST(VnJson, ArraysWalkInOrder) {
    Doc d(R"([10, "b", {"c": 1}])");
    ASSERT_NE(d.json, nullptr);
    EXPECT_EQ(vn::Json_getSize(d.json), 3);
    EXPECT_EQ(vn::Json_getItemAt(d.json, 0)->valueint, 10);
    EXPECT_STREQ(vn::Json_getItemAt(d.json, 1)->valuestring, "b");
    // The upper-case "C" finds "c", so case folding also holds for an object reached through an
    // array.
    EXPECT_EQ(vn::Json_getInt(vn::Json_getItemAt(d.json, 2), "C", 0), 1);
    // Index 3 equals the size, the first one past the end.
    EXPECT_EQ(vn::Json_getItemAt(d.json, 3), nullptr);
    EXPECT_EQ(vn::Json_getItemAt(d.json, -1), nullptr);
}
