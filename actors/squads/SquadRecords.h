#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace PelkoActor {

/// A squad's records by actor id, in ascending id order: a sorted vector, so
/// that the walks of every frame and physics step run over contiguous memory
/// and a lookup is a binary search. The records themselves stay where they
/// are (owned by pointer), so a record pointer outlives any insertion or
/// removal; an iterator does not.
template <class Record>
class SquadRecords {
public:
    using Entry = std::pair<std::int32_t, std::unique_ptr<Record>>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    void reserve(std::size_t capacity) { _entries.reserve(capacity); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    iterator find(std::int32_t id) {
        const iterator it = LowerBound(_entries, id);
        return it != _entries.end() && it->first == id ? it : _entries.end();
    }
    const_iterator find(std::int32_t id) const {
        const const_iterator it = LowerBound(_entries, id);
        return it != _entries.end() && it->first == id ? it : _entries.end();
    }
    std::size_t count(std::int32_t id) const { return find(id) != end() ? 1 : 0; }
    /// The record of `id`, or nullptr.
    Record* Find(std::int32_t id) const {
        const const_iterator it = find(id);
        return it == end() ? nullptr : it->second.get();
    }

    /// Stores `record` under `id`, replacing (and freeing) a record already there.
    void Put(std::int32_t id, std::unique_ptr<Record> record) {
        const iterator it = LowerBound(_entries, id);
        if (it != _entries.end() && it->first == id) it->second = std::move(record);
        else _entries.emplace(it, id, std::move(record));
    }
    iterator erase(iterator it) { return _entries.erase(it); }
    void clear() { _entries.clear(); }

private:
    template <class Entries>
    static auto LowerBound(Entries& entries, std::int32_t id) {
        return std::lower_bound(entries.begin(), entries.end(), id,
                                [](const Entry& entry, std::int32_t key) { return entry.first < key; });
    }

    std::vector<Entry> _entries;
};

}  // namespace PelkoActor
