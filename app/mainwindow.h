#pragma once

#include "config.h"
#include "pageview.h"
#include "session.h"
#include "windowcontrols.h"
#include "wizardflow.h"

#include <QByteArray>
#include <QWidget>

#include <memory>

namespace ktr90 {

class DatagramPortBase;
class HelpLinks;
class KeyboardNavigation;
class MessageService;
class Platform;
class WindowMover;

// The wizard's one window. Its whole surface is the page picture; buttons are pictures
// that change face under the pointer; fields are borderless edit boxes over the white
// slots of the page. It makes its controls from the controls table (each keeps its name
// there as its object name), shows the wizard's pages through its PageView and passes
// clicks, ticks and datagrams to the wizard's flow.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // When the window makes the controls of its pages (labels, fields, lists, panels): with
    // the window, or when the wizard first leaves the welcome page. The welcome page shows
    // pictures only, and text controls need the font database, which is the costliest
    // part of starting; made on demand, the first frame does not wait for it. On demand,
    // the pictures the window only holds are made once the first frame is complete.
    enum class Pages { WithWindow, OnDemand };

    MainWindow(DatagramPortBase &port, MessageService &messages, Platform &platform, const Settings &settings,
               QWidget *parent = nullptr, Pages pages = Pages::WithWindow);
    // As above with the source of the session nonces given (tests fix it); the other
    // constructor draws them from the operating system.
    MainWindow(DatagramPortBase &port, MessageService &messages, Platform &platform, const Settings &settings,
               RandomSource &random, QWidget *parent = nullptr, Pages pages = Pages::WithWindow);
    ~MainWindow() override;

    WizardFlow &wizard() { return *m_flow; }
    const WizardFlow &wizard() const { return *m_flow; }
    WizardStep step() const { return m_flow->step(); }
    HelpLinks &helpLinks() { return *m_helpLinks; }

    // Makes the pages' controls unless they exist; the first Setup press does it.
    void buildPages();
    // Makes what the first frame does not show, unless it exists: the pictures the window
    // only holds (button faces, page pictures, the wait notice), the window's icon, and the
    // controls' description for assistive technology. A window whose pages are made on
    // demand makes it once its first frame is complete, or at its first use before that.
    void completeWindow();
    bool pagesBuilt() const { return m_pagesBuilt; }

    int pixelsPerInch() const { return m_ppi; }
    const Settings &settings() const { return m_settings; }

    // The control named `name` regardless of letter case, or nullptr.
    QObject *findControl(const QString &name) const;

    // The window's activation (which opens the datagram port) waits until its first frame
    // is painted: a port whose opening loads a library then does not hold the frame up.
    void activateAfterFirstFrame() { m_activateAfterFrame = true; }
    // An activation is waiting for the first frame.
    bool activationWaiting() const { return m_activationWaiting; }

public slots:
    // Setup, Next or Yes.
    void forward();
    void back();
    // The window became active: opens the datagram port.
    void activate();

protected:
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A press on the window itself or a label over the page, which pass presses on: a drag
    // from there moves the window.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void wireHandlers();
    void setShape();
    // The pointer over a button lights it; over the page or another button, the lit
    // buttons go back to rest.
    void lightButton(SkinImage *button);
    void restButtons(const QWidget *leaveOut);

    Platform &m_platform;
    Settings m_settings;
    int m_ppi;
    bool m_pagesBuilt = false;
    bool m_windowComplete = false;
    bool m_activateAfterFrame = false;
    bool m_framePainted = false;
    bool m_frameComplete = false;
    bool m_activationWaiting = false;
    MessageService &m_messages;
    DatagramPortBase &m_port;
    WindowControls m_controls;
    PageView *m_view;
    std::unique_ptr<WizardFlow> m_flow;
    std::unique_ptr<HelpLinks> m_helpLinks;
    KeyboardNavigation *m_keyboard = nullptr;
    WindowMover *m_mover = nullptr;
};

} // namespace ktr90
