#pragma once

#include <QDialog>

#include "app/ResizeRequest.h"

class QComboBox;
class QToolButton;

namespace kw {

class SizeField;

// "Размер рисунка": the new width and height, each in pixels or percent, optionally kept in
// proportion, and the resize method.
class ResizeDialog : public QDialog {
    Q_OBJECT
public:
    ResizeDialog(QWidget* owner, const ResizeRequest& start);

    // What the dialog shows now: each size in pixels by the unit in force, the method and the
    // link. The caller keeps the method and the link even when the dialog is cancelled.
    ResizeRequest Request() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LinkClick();
    void ShowLinkState();

    SizeField* widthField_ = nullptr;
    SizeField* heightField_ = nullptr;
    QToolButton* linkButton_ = nullptr;
    QComboBox* methodBox_ = nullptr;
};

}  // namespace kw
