#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace ktr90 {

struct WindowControls;

// The main window as assistive technology sees it: named by its caption, described by the
// headline of the page it shows, its picture buttons push buttons named by their faces, the
// wait notice a status line and the error display an alert, each announced when it shows.
class WindowAccessibility : public QObject
{
    Q_OBJECT
public:
    // Made with the pictures the window only holds, once its first frame is complete: none
    // of this holds that frame up.
    WindowAccessibility(QWidget *window, const WindowControls &controls);

    // The headline of the page whose picture is `pageName` ("page-list": "Access Points Found"),
    // empty for a picture that is no page.
    static QString pageHeadline(const QString &pageName);

private:
    void describePage();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_window;
    const WindowControls &c;
};

} // namespace ktr90
