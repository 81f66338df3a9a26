#include "language/nameindex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Against std::map as the model: names added in order (first one stays), some erased, and every
// name asked for afterwards, through several growths of the table. Erasing from the middle of a
// probe run is where an open-addressing index loses entries.
TEST(NameIndex, AgreesWithAMapThroughAddsAndErases)
{
    NameIndex<std::string, int> index;
    std::map<std::string, int> model;
    for (int round = 0; round < 3; ++round) {
        index.clear();
        model.clear();
        for (int i = 0; i < 700; ++i) {
            const std::string name = "V" + std::to_string((i * 37) % 500);
            const auto [value, added] = index.emplace(name, i);
            const bool modelAdded = model.emplace(name, i).second;
            ASSERT_EQ(added, modelAdded) << name;
            ASSERT_EQ(*value, model.at(name)) << name;
            if (i % 7 == round) {
                const std::string gone = "V" + std::to_string((i * 13) % 500);
                index.erase(gone);
                model.erase(gone);
            }
        }
        for (int i = 0; i < 600; ++i) {
            const std::string name = "V" + std::to_string(i);
            const int* found = index.find(name);
            const auto it = model.find(name);
            ASSERT_EQ(found != nullptr, it != model.end()) << name;
            if (found) {
                EXPECT_EQ(*found, it->second) << name;
            }
        }
    }
    EXPECT_EQ(index.find(""), nullptr);
}
