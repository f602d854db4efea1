#pragma once

#include "controlstable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace ktr90 {

// A picture control. Pages and button faces are swapped by copying the picture of one
// hidden holder into a visible image, so the picture travels with the name of the skin
// resource it was loaded from; that name makes a face checkable even before the skin's
// artwork exists.
class SkinImage : public QWidget
{
    Q_OBJECT
public:
    explicit SkinImage(QWidget *parent = nullptr);

    // Decoded on first use: most of the skin's pictures are hidden holders of faces and
    // pages that a run may never show, and decoding them all made start-up slow and big.
    const QPixmap &picture() const;
    // The skin resource the current picture came from ("help-lit"), empty when none.
    const QString &pictureName() const { return m_pictureName; }
    void setPicture(const QPixmap &picture, const QString &name);
    // Loads ":/skin/<name>.jpg"; a missing resource leaves an empty picture under that name.
    void loadPicture(const QString &name);
    void setPictureFrom(const SkinImage *other);

    // An image button's face: the hidden holder whose picture it shows at rest or lit
    // under the pointer. setFace takes the holder's picture too; rememberFace only notes
    // the holder (the button already shows its picture, or shows another on purpose).
    const SkinImage *face() const { return m_face; }
    void setFace(const SkinImage *holder);
    void rememberFace(const SkinImage *holder);

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // Corners rounded to this radius, smoothly, with nothing painted outside them (0:
    // square). For a window whose shape no mask can cut.
    int cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(int radius);

    // A press from the keyboard or from assistive technology: the same signals as a left
    // click with the mouse (pressed, released, clicked). An image that is disabled or not
    // shown takes no press.
    void press();

signals:
    void clicked();
    // The picture was replaced (a page or a button face changed).
    void pictureChanged();
    void mouseMoved();
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    mutable QPixmap m_picture;
    mutable bool m_pictureLoaded = true;
    QString m_pictureName;
    const SkinImage *m_face = nullptr;
    bool m_stretch = false;
    int m_cornerRadius = 0;
    bool m_leftDown = false;
};

// A transparent text whose width follows its caption. Its caption and tool tip are shown
// as written, never as markup.
class SkinLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SkinLabel(QWidget *parent = nullptr);
    // Hides QLabel::setText so that every caption change resizes the label (a hidden label
    // when it is shown).
    void setText(const QString &text);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_sizeStale = false;
};

// A borderless single-line edit box. Its tool tip is shown as written, never as markup.
class SkinEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SkinEdit(QWidget *parent = nullptr);

    bool upperCase() const { return m_upperCase; }
    // Converts typed and assigned text alike, so text() never holds a lower-case letter.
    void setUpperCase(bool upperCase);
    // Hides QLineEdit::setText so that text set by the program is converted too.
    void setText(const QString &text);
    // Masks the text with "*".
    void setPasswordChar(bool masked);
    bool passwordChar() const { return echoMode() == QLineEdit::Password; }

signals:
    // The keyboard focus has moved from the box to another control of the same window.
    void exited();

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_upperCase = false;
};

// A drop-down list: a choice from its items only.
class SkinComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit SkinComboBox(QWidget *parent = nullptr);

signals:
    // The list closed after a pick, even when the item picked was already selected.
    void closeUp();

private:
    void selectCurrentInList();
};

// Positions outside 0..100 are clamped rather than ignored.
class SkinProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit SkinProgressBar(QWidget *parent = nullptr);
    void setValue(int value);
};

// The child of `root` (at any depth) whose objectName equals `name` ignoring letter case.
QObject *findControl(const QObject *root, const QString &name);
// The control of the window `root` made from the table's row `id`.
QObject *findControl(const QObject *root, ControlId id);

} // namespace ktr90
