#pragma once

#include <memory>
#include <vector>

namespace kw {

// An ordered list of owned items with a cursor; iteration is First, then Next until Eof.
template <typename T>
class TAdvList {
public:
    TAdvList() = default;
    TAdvList(const TAdvList&) = delete;
    TAdvList& operator=(const TAdvList&) = delete;
    virtual ~TAdvList() = default;

    T* Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    // Frees the item at a valid index and removes its slot; any other index does nothing.
    void Delete(int index) {
        if (index >= 0 && index < ItemCount()) {
            items_.erase(items_.begin() + index);
        }
    }
    virtual void DeleteCurrent() { Delete(cursor_); }
    virtual void ClearAll() {
        while (ItemCount() > 0) {
            Delete(0);
        }
    }

    void First() { cursor_ = 0; }
    // The item at the cursor (or none); the cursor then moves on, but not past the end.
    T* Next() {
        T* item = CurrentItem();
        if (cursor_ < ItemCount()) {
            ++cursor_;
        }
        return item;
    }
    T* CurrentItem() const { return Items(cursor_); }
    bool Eof() const { return cursor_ < 0 || cursor_ >= ItemCount(); }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    T* Items(int index) const {
        return index >= 0 && index < ItemCount() ? items_[static_cast<size_t>(index)].get()
                                                 : nullptr;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
    int cursor_ = 0;
};

}  // namespace kw
