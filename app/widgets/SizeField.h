#pragma once

#include <QWidget>

#include "editing/OneSizeValue.h"

class QComboBox;
class QDoubleSpinBox;

namespace kw {

// One dimension of the resize dialog: a value in pixels ("точки") or percent ("%") of Base.
// Two linked frames keep the same percentage of their own bases.
class SizeField : public QWidget {
    Q_OBJECT
public:
    explicit SizeField(QWidget* parent);

    // Base := pixels, shown as 100 %.
    void SetBase(int pixels);
    int Base() const { return base_; }
    // The size in pixels by the unit selected now.
    int GetPoints() const;
    // The percentage by the unit in force; 100 when the field cannot be read or has no base.
    double GetPercent() const;
    void SetPercent(double percent);
    void SetLinked(bool linked);
    bool Linked() const { return linked_; }
    void SetPartner(SizeField* partner) { partner_ = partner; }
    // The frame's place in the dialog's tab order.
    void SetTabIndex(int index) { tabIndex_ = index; }
    void SyncPartner();
    // Focuses the value with all its text selected, ready to be typed over.
    void SelectValue();

private:
    void ValueChange();
    void UnitChange(int index);
    // The unit the list shows; its items are in the order of the units' values.
    onesize::Unit SelectedUnit() const;

    QDoubleSpinBox* valueEdit_ = nullptr;
    QComboBox* unitBox_ = nullptr;
    int base_ = 0;
    onesize::Unit unit_ = onesize::Unit::Points;
    bool linked_ = false;
    bool busy_ = false;
    int tabIndex_ = 0;
    SizeField* partner_ = nullptr;
};

}  // namespace kw
