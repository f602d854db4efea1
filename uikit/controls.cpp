#include "controls.h"

#include "accessibilityevents.h"
#include "buttonface.h"
#include "readypicture.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace ktr90 {

SkinImage::SkinImage(QWidget *parent) : QWidget(parent)
{
    // Hover faces change on plain pointer moves, without a button held.
    setMouseTracking(true);
}

const QPixmap &SkinImage::picture() const
{
    if (!m_pictureLoaded) {
        m_pictureLoaded = true;
        m_picture = skinPicture(m_pictureName);
    }
    return m_picture;
}

void SkinImage::setPicture(const QPixmap &picture, const QString &name)
{
    m_picture = picture;
    m_pictureLoaded = true;
    m_pictureName = name;
    update();
    notifyAccessibleNameChanged(this);
    emit pictureChanged();
}

void SkinImage::loadPicture(const QString &name)
{
    m_picture = QPixmap();
    m_pictureLoaded = false;
    m_pictureName = name;
    update();
    notifyAccessibleNameChanged(this);
    emit pictureChanged();
}

void SkinImage::setPictureFrom(const SkinImage *other)
{
    setPicture(other->picture(), other->m_pictureName);
}

void SkinImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void SkinImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture as large as the window that nothing has asked for yet is drawn from its
    // ready file without being loaded (readypicture.h); it takes no focus.
    if (!m_pictureLoaded && m_stretch && m_cornerRadius == 0 && !hasFocus() &&
        drawReadyPictureFile(painter, rect(), m_pictureName))
        return;
    const QPixmap &shown = picture();
    if (shown.isNull())
        return;
    const QRect place = m_stretch ? rect() : QRect(QPoint(0, 0), shown.deviceIndependentSize().toSize());
    // The button focused when the window opens has its picture ready with the focus mark.
    if (hasFocus() && m_cornerRadius == 0 && shown.devicePixelRatio() == 1 && shown.size() == place.size()) {
        const QPixmap focused = readyFocusedPicture(m_pictureName);
        if (focused.size() == place.size()) {
            painter.drawPixmap(place, focused);
            return;
        }
    }
    if (m_cornerRadius > 0) {
        // The picture as the brush of a rounded rectangle: its edge is smoothed, where a
        // clip would cut it in steps.
        QBrush picture(shown);
        const QSizeF size = shown.deviceIndependentSize();
        picture.setTransform(QTransform::fromScale(place.width() / size.width(), place.height() / size.height()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture);
        painter.drawRoundedRect(QRectF(place), m_cornerRadius, m_cornerRadius);
    } else {
        painter.drawPixmap(place, shown);
    }
    if (hasFocus())
        paintFocusMark(painter, place, m_pictureName, shown.deviceIndependentSize().toSize());
}

void SkinImage::setCornerRadius(int radius)
{
    m_cornerRadius = radius;
    update();
}

void SkinImage::press()
{
    if (!isEnabled() || !isVisible())
        return;
    emit pressed(Qt::LeftButton);
    emit released(Qt::LeftButton);
    emit clicked();
}

bool SkinImage::event(QEvent *event)
{
    // Space and Enter on a focused image press it; the window's own Enter (the page's
    // forward button) must not take them first.
    if (event->type() == QEvent::ShortcutOverride && isActivationKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void SkinImage::keyPressEvent(QKeyEvent *event)
{
    if (!isActivationKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    press();
}

void SkinImage::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void SkinImage::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void SkinImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
    emit pressed(event->button());
}

void SkinImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a left press and release both over the image, as on a push button.
    const bool click = event->button() == Qt::LeftButton && m_leftDown && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftDown = false;
    emit released(event->button());
    if (click)
        emit clicked();
}

void SkinImage::mouseMoveEvent(QMouseEvent *)
{
    emit mouseMoved();
}

void SkinImage::changeEvent(QEvent *event)
{
    // A disabled button must not swallow the pointer: the move belongs to the page beneath,
    // which returns every lit button to plain. Qt would otherwise hand the event to the
    // disabled widget's parent, skipping the page.
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

namespace {

// Tool tips carry what a device reported and what the user typed. Qt shows a tool tip as
// markup when it merely looks like some; these are shown as written, keeping their blanks.
bool showPlainToolTip(QWidget *control, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || control->toolTip().isEmpty())
        return false;
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                       Qt::convertFromPlainText(control->toolTip(), Qt::WhiteSpacePre), control, QRect(),
                       control->toolTipDuration());
    return true;
}

} // namespace

SkinLabel::SkinLabel(QWidget *parent) : QLabel(parent)
{
    // Labels lie over the page picture and let it show through around their text.
    setAutoFillBackground(false);
    // They show what a device reported: as written, never as markup.
    setTextFormat(Qt::PlainText);
}

bool SkinLabel::event(QEvent *event)
{
    return showPlainToolTip(this, event) || QLabel::event(event);
}

void SkinLabel::setText(const QString &text)
{
    QLabel::setText(text);
    // Measuring a caption lays the text out, the larger part of what a discovery reply
    // costs (the device's labels take each reply's values while the list page is hidden).
    // A label not on screen is measured when it is shown.
    if (isVisible())
        adjustSize();
    else
        m_sizeStale = true;
}

void SkinLabel::showEvent(QShowEvent *event)
{
    if (m_sizeStale) {
        m_sizeStale = false;
        adjustSize();
    }
    QLabel::showEvent(event);
}

namespace {

class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

SkinEdit::SkinEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
}

bool SkinEdit::event(QEvent *event)
{
    return showPlainToolTip(this, event) || QLineEdit::event(event);
}

void SkinEdit::setUpperCase(bool upperCase)
{
    m_upperCase = upperCase;
    if (upperCase) {
        setValidator(new UpperCaseValidator(this));
        setText(text());
    } else {
        setValidator(nullptr);
    }
}

void SkinEdit::setText(const QString &text)
{
    QLineEdit::setText(m_upperCase ? text.toUpper() : text);
}

void SkinEdit::setPasswordChar(bool masked)
{
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // The style's own mask character differs between platforms; the fields show "*".
    setStyleSheet(masked ? QStringLiteral("QLineEdit { lineedit-password-character: 42; }") : QString());
}

void SkinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving means the focus went to another control of the window. A message box, a
    // popup or another program taking the focus away is not leaving: the page checks run
    // on exit and would otherwise fire while their own message box opens.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit exited();
}

SkinComboBox::SkinComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    // activated() fires for every pick, also a pick of the item already shown.
    connect(this, &QComboBox::activated, this, [this] { emit closeUp(); });
    connect(this, &QComboBox::currentIndexChanged, this, &SkinComboBox::selectCurrentInList);
}

void SkinComboBox::selectCurrentInList()
{
    // The list of items keeps the current one selected while it is closed too (Qt selects
    // it only when the list opens): a screen reader reads a drop-down list's choice from
    // the selected item of its list.
    QItemSelectionModel *selection = view()->selectionModel();
    if (!selection)
        return;
    const QModelIndex current = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
}

SkinProgressBar::SkinProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void SkinProgressBar::setValue(int value)
{
    QProgressBar::setValue(std::clamp(value, minimum(), maximum()));
}

void SkinImage::setFace(const SkinImage *holder)
{
    // The face first: the picture change tells assistive technology the new name.
    m_face = holder;
    setPictureFrom(holder);
}

void SkinImage::rememberFace(const SkinImage *holder)
{
    m_face = holder;
    notifyAccessibleNameChanged(this);
}

QObject *findControl(const QObject *root, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const auto children = root->findChildren<QObject *>();
    for (QObject *child : children) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

QObject *findControl(const QObject *root, ControlId id)
{
    const std::string_view name = controlSpec(id).name;
    return findControl(root, QString::fromLatin1(name.data(), qsizetype(name.size())));
}

} // namespace ktr90
