#pragma once

#include "editing/PictureHistory.h"

namespace kw {

struct TaskControl;

// The quick-scaling settings (section Scale of the settings file).
struct QuickScaleSettings {
    bool PerCent = true;  // a step relative to the source's width, else in pixels
    int Multiplier = 2;   // size of one step, 1..20
    ResizeMethod Filter = ResizeMethod::Lanczos3;  // method of steps made without Alt

    // Brings hand-edited values into the options' ranges: a step of 1..20, and a filter that
    // is one of the resize methods Box..Bicubic (else the default).
    void Limit();
};

// Quick scaling of the working picture by small steps (the grow and shrink actions, Alt + wheel)
// and the Alt-key bookkeeping behind it. The main window forwards its keys and wheel steps
// here; while Alt is held, steps use the fast stretch, and releasing Alt after wheel steps
// resamples once with the configured filter.
class QuickScaling {
public:
    explicit QuickScaling(PictureHistory& engine) : engine_(engine) {}

    QuickScaleSettings& Settings() { return settings_; }
    const QuickScaleSettings& Settings() const { return settings_; }
    // Progress and cancelling of the resamples started from here; not owned.
    void SetTaskControl(const TaskControl* control) { control_ = control; }

    // One step; false when nothing was resized (no picture yet, or a size of 0 or less).
    bool QuickScale(bool grow);
    // A wheel notch: with Alt held it scales and returns 0; otherwise it returns how far the
    // picture area scrolls (up -25, down +25).
    int Wheel(bool up);
    // A key going down or up with the modifier state after it; true when the window should
    // swallow it (the Alt release that ends wheel scaling, so it does not open the menu).
    bool Key(bool keyUp, bool altDown, bool ctrlDown);

    void SetAltHeld(bool held);
    void SetCtrlHeld(bool held) { ctrlHeld_ = held; }
    bool AltHeld() const { return altHeld_; }
    bool CtrlHeld() const { return ctrlHeld_; }
    bool ScaledWhileAltHeld() const { return scaledWhileAltHeld_; }

private:
    PictureHistory& engine_;
    QuickScaleSettings settings_;
    const TaskControl* control_ = nullptr;
    bool altHeld_ = false;
    bool ctrlHeld_ = false;
    bool scaledWhileAltHeld_ = false;
};

}  // namespace kw
