#pragma once

#include <functional>

namespace kw {

// Base of the picture processes (the transform, the filters): an optional owner, a change
// event, and BeginUpdate/EndUpdate brackets that collect the changes made inside them into
// one Changed call at the end. Property setters of subclasses call Changed only when a value
// really changes.
class PictureProcess {
public:
    using ChangeEvent = std::function<void(PictureProcess& sender)>;

    explicit PictureProcess(void* owner = nullptr) : owner_(owner) {}
    virtual ~PictureProcess() = default;
    PictureProcess(const PictureProcess&) = delete;
    PictureProcess& operator=(const PictureProcess&) = delete;

    void* Owner() const { return owner_; }
    const ChangeEvent& OnChange() const { return onChange_; }
    void SetOnChange(ChangeEvent onChange) { onChange_ = std::move(onChange); }

    int UpdateCount() const { return updateCount_; }
    bool ChangePending() const { return changePending_; }

    // Inside an update bracket only marks the change; otherwise fires OnChange.
    virtual void Changed();
    virtual void BeginUpdate() { ++updateCount_; }
    // Leaving the outermost bracket with a pending change calls Changed once.
    virtual void EndUpdate();
    // Copies nothing at this level; subclasses copy their properties inside an update
    // bracket.
    virtual void Assign(const PictureProcess& /*source*/) {}

private:
    void* owner_ = nullptr;
    ChangeEvent onChange_;
    int updateCount_ = 0;
    bool changePending_ = false;
};

}  // namespace kw
