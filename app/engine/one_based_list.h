// A list counted from 1 that owns its entries, so a reference to an entry
// stays valid while other entries are inserted or removed. A position outside
// 1..Count raises "Subscript out of range".
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/oa/com_error.h"

namespace campanor {

template <class T>
class OneBasedList {
public:
    long Count() const { return static_cast<long>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }

    T& Item(long position) const {
        Check(position, Count());
        return *entries_[static_cast<size_t>(position - 1)];
    }
    T& operator()(long position) const { return Item(position); }

    // A number that changes whenever entries come, go or move (no two lists
    // of one kind ever share one), so a reader that keeps something found by
    // position knows when to find it again.
    uint64_t Revision() const { return revision_; }

    T& Add(std::unique_ptr<T> entry) {
        Changed();
        entries_.push_back(std::move(entry));
        return *entries_.back();
    }
    // Inserts so that the entry stands at `position` (1..Count+1).
    T& Insert(long position, std::unique_ptr<T> entry) {
        Check(position, Count() + 1);
        Changed();
        auto it = entries_.insert(entries_.begin() + (position - 1), std::move(entry));
        return **it;
    }
    std::unique_ptr<T> Remove(long position) {
        Check(position, Count());
        Changed();
        auto it = entries_.begin() + (position - 1);
        auto entry = std::move(*it);
        entries_.erase(it);
        return entry;
    }
    // Takes the `count` entries from `position` on out of the list in one
    // step and hands them back in order.
    std::vector<std::unique_ptr<T>> RemoveRun(long position, long count) {
        if (count <= 0) return {};
        Check(position, Count());
        Check(position + count - 1, Count());
        Changed();
        auto first = entries_.begin() + (position - 1), last = first + count;
        std::vector<std::unique_ptr<T>> run(std::make_move_iterator(first), std::make_move_iterator(last));
        entries_.erase(first, last);
        return run;
    }
    // Moves the entry at `from` so that it stands at `to` (both 1..Count); the
    // entry itself, and every reference to it, stays the same.
    void Move(long from, long to) {
        Check(from, Count());
        Check(to, Count());
        Insert(to, Remove(from));
    }
    void Clear() {
        Changed();
        entries_.clear();
    }

    // Position of an entry (1-based), 0 when it is not in the list.
    long PositionOf(const T* entry) const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].get() == entry) return static_cast<long>(i + 1);
        return 0;
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    void Changed() { revision_ = ++changes_; }
    static void Check(long position, long last) {
        if (position < 1 || position > last)
            throw oa::ComError(oa::kErrSubscriptOutOfRange, "Campanor", "Subscript out of range");
    }
    std::vector<std::unique_ptr<T>> entries_;
    uint64_t revision_ = 0;
    inline static uint64_t changes_ = 0;
};

}  // namespace campanor
