#pragma once

#include <functional>

namespace kw {

// Base of the picture processes (the transform, the filters): a change event, and
// BeginUpdate/EndUpdate brackets that collect the changes made inside them into one Changed
// call at the end. Property setters of subclasses report a change only when a value really
// changes.
class PictureProcess {
public:
    using ChangeEvent = std::function<void(PictureProcess& sender)>;

    PictureProcess() = default;
    virtual ~PictureProcess() = default;
    PictureProcess(const PictureProcess&) = delete;
    PictureProcess& operator=(const PictureProcess&) = delete;

    void SetOnChange(ChangeEvent onChange) { onChange_ = std::move(onChange); }
    bool ChangePending() const { return changePending_; }

    // Inside an update bracket only marks the change; otherwise fires OnChange.
    void Changed();
    void BeginUpdate() { ++updateCount_; }
    // Leaving the outermost bracket with a pending change calls Changed once.
    void EndUpdate();

protected:
    // Stores the value and reports the change, unless the property holds it already.
    template <typename Value>
    void ChangeProperty(Value& property, const Value& value) {
        if (property != value) {
            property = value;
            Changed();
        }
    }

private:
    ChangeEvent onChange_;
    int updateCount_ = 0;
    bool changePending_ = false;
};

}  // namespace kw
