#pragma once
// The table of asked question texts, slot k counted from 0. It has a size (at least 1000 slots,
// one per record beyond), but only the slots filled so far take memory: a file of millions of
// records costs nothing here until its questions are asked.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

class QuestionSlots {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        Iterator() = default;
        Iterator(const QuestionSlots* slots, std::size_t k) : slots_(slots), k_(k) {}
        reference operator*() const { return (*slots_)[k_]; }
        pointer operator->() const { return &(*slots_)[k_]; }
        Iterator& operator++() {
            ++k_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++k_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.k_ == b.k_; }

    private:
        const QuestionSlots* slots_ = nullptr;
        std::size_t k_ = 0;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;
    using value_type = std::string;

    explicit QuestionSlots(std::size_t size = 0) : size_(size) {}

    std::size_t size() const noexcept { return size_; }
    // Makes the table at least `size` slots long; the new slots are empty.
    void Grow(std::size_t size) { size_ = std::max(size_, size); }
    // Slot k (below size()); the empty text while it is not filled.
    const std::string& operator[](std::size_t k) const noexcept {
        return k < filled_.size() ? filled_[k] : Empty();
    }
    const std::string& back() const noexcept { return (*this)[size_ - 1]; }
    // Fills slot k (below size()).
    void Set(std::size_t k, std::string text) {
        if (k >= filled_.size()) filled_.resize(k + 1);
        filled_[k] = std::move(text);
    }

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size_}; }

    friend bool operator==(const QuestionSlots& a, const QuestionSlots& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const QuestionSlots& a, const std::vector<std::string>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static const std::string& Empty() noexcept {
        static const std::string empty;
        return empty;
    }

    std::size_t size_;
    // Slots 0 to filled_.size() - 1; the slots after them are empty.
    std::vector<std::string> filled_;
};
