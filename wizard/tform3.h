#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ktr90 {

// The notice shown when the selected device answered in clear, i.e. runs an older
// firmware. A new one is made each time it is shown.
class TForm3 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 233;

    explicit TForm3(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QPushButton *Button1;

    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ktr90
