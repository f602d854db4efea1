#pragma once

#include <QDialog>

namespace ktr90 {

// The notice shown when the selected device answered in clear, i.e. runs an older
// firmware. A new one is made each time it is shown.
class FirmwareNotice : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 233;

    explicit FirmwareNotice(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ktr90
