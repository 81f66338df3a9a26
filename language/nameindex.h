#pragma once

#include "language/keywords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A name -> value index with open addressing: the compiler looks names up for nearly every
// operand, and a node-based map spends most of that walking its chains. The first entry of a
// name stays (emplace never overwrites), as with the standard maps. Key is std::string or
// std::string_view (then the names must outlive the index).
template <typename Key, typename Value>
class NameIndex {
public:
    void clear()
    {
        if (size_ == 0)
            return;
        for (Slot& s : slots_)
            s.Used = false;
        size_ = 0;
    }

    // The value of the name, and whether it was added now.
    std::pair<Value*, bool> emplace(std::string_view name, const Value& value)
    {
        if ((size_ + 1) * 2 > slots_.size())
            Grow();
        const size_t hash = NameHash{}(name);
        size_t i = hash & (slots_.size() - 1);
        while (slots_[i].Used) {
            if (slots_[i].Hash == hash && std::string_view(slots_[i].Name) == name)
                return {&slots_[i].Data, false};
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i].Used = true;
        slots_[i].Hash = hash;
        slots_[i].Name = Key(name);
        slots_[i].Data = value;
        ++size_;
        return {&slots_[i].Data, true};
    }

    const Value* find(std::string_view name) const
    {
        const size_t at = Locate(name);
        return at == kNone ? nullptr : &slots_[at].Data;
    }
    Value* find(std::string_view name)
    {
        const size_t at = Locate(name);
        return at == kNone ? nullptr : &slots_[at].Data;
    }

    void erase(std::string_view name)
    {
        size_t hole = Locate(name);
        if (hole == kNone)
            return;
        slots_[hole].Used = false;
        --size_;
        // Entries after the hole that probed past it move back, so that every probe still finds them.
        const size_t mask = slots_.size() - 1;
        for (size_t j = (hole + 1) & mask; slots_[j].Used; j = (j + 1) & mask) {
            const size_t home = slots_[j].Hash & mask;
            if (((j - home) & mask) >= ((j - hole) & mask)) {
                std::swap(slots_[hole], slots_[j]);
                hole = j;
            }
        }
    }

private:
    struct Slot {
        bool Used = false;
        size_t Hash = 0;
        Key Name{};
        Value Data{};
    };
    static constexpr size_t kNone = ~size_t(0);

    size_t Locate(std::string_view name) const
    {
        if (size_ == 0)
            return kNone;
        const size_t hash = NameHash{}(name);
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask; slots_[i].Used; i = (i + 1) & mask)
            if (slots_[i].Hash == hash && std::string_view(slots_[i].Name) == name)
                return i;
        return kNone;
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.empty() ? 32 : slots_.size() * 2);
        old.swap(slots_);
        size_ = 0;
        for (Slot& s : old)
            if (s.Used)
                emplace(s.Name, s.Data);
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};
