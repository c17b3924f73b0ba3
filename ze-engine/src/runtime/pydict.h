// The runtime's dict and set payloads.
//
// Both keep insertion order and find keys by the runtime's structural
// equality (py_deep_equal), so 1, 1.0 and True are one key and the first
// match in insertion order wins. Lookups are O(1) on average through a hash
// index whose hash agrees with that equality; the index is private, so all
// changes go through the member functions below.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "runtime/py.h"

namespace ze {

using PyPair = std::pair<PyValue, PyValue>;

class PyDict final : public RcObject {
public:
    PyDict() = default;
    // Takes pairs with distinct keys (not checked).
    explicit PyDict(std::vector<PyPair> pairs);

    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    // The pairs in insertion order.
    std::span<const PyPair> items() const { return pairs_; }

    // Position of the pair whose key equals `key`, if any.
    std::optional<std::size_t> index_of(const PyValue& key) const;
    const PyValue* find(const PyValue& key) const;
    PyValue* find(const PyValue& key);
    bool contains(const PyValue& key) const { return index_of(key).has_value(); }

    // Replaces the value of an equal key in place (the stored key is kept),
    // or appends a new pair.
    void set(PyValue key, PyValue value);
    void set_value_at(std::size_t index, PyValue value) { pairs_[index].second = std::move(value); }
    // Removes the pair of an equal key, keeping the order of the rest.
    std::optional<PyValue> erase(const PyValue& key);
    // Removes and returns the last pair.
    std::optional<PyPair> pop_last();
    void clear();

private:
    std::vector<PyPair> pairs_;
    struct Index;
    mutable Index* index_ = nullptr;  // built on demand by pydict.cpp
public:
    ~PyDict() override;
};

class PySet final : public RcObject {
public:
    PySet() = default;
    // Takes distinct members (not checked).
    explicit PySet(std::vector<PyValue> members);

    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    // The members in insertion order.
    std::span<const PyValue> items() const { return members_; }

    std::optional<std::size_t> index_of(const PyValue& v) const;
    bool contains(const PyValue& v) const { return index_of(v).has_value(); }
    // Adds v unless an equal member exists; true when added.
    bool add(PyValue v);
    // Removes the equal member, keeping the order of the rest; true when found.
    bool erase(const PyValue& v);
    std::optional<PyValue> pop_first();
    void clear();

private:
    std::vector<PyValue> members_;
    struct Index;
    mutable Index* index_ = nullptr;
public:
    ~PySet() override;
};

inline PyDict& PyValue::as_dict() const noexcept { assert(is_dict()); return payload_as<PyDict>(); }
inline PySet& PyValue::as_set() const noexcept { assert(is_set()); return payload_as<PySet>(); }

PyValue py_new_dict();
PyValue py_set_from_vec(std::vector<PyValue> distinct_members);

}  // namespace ze
