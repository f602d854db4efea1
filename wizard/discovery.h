#pragma once

#include <QByteArray>
#include <QString>

namespace ktr90 {

class TForm1;

// Finding the access points: the discovery request, the replies collected while the wait
// runs, the device list and the selection of one device, with the firmware notice for a
// device that answered in clear.
class Discovery
{
public:
    explicit Discovery(TForm1 &form) : f(form) {}

    // Empties the list, draws a new nonce, broadcasts the request and starts the wait's
    // countdown. A send that fails is not reported: the wait ends in the error display.
    void start();
    // A datagram at step "1".
    void receive(const QByteArray &datagram);
    void ap_listClick();

private:
    TForm1 &f;
};

// Writes a decoded reply body into the window's controls, field by field in record order,
// stopping where the decoding stopped; raises the error display for a refused or short
// record. Returns the device list entry (" " and the host name), empty when not listed.
QString DecodeDeviceRecord(TForm1 &f, const QByteArray &body);

} // namespace ktr90
