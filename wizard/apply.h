#pragma once

#include "record.h"

#include <QByteArray>

namespace ktr90 {

class TForm1;

// Sending the new settings: the record built from the controls, broadcast in clear or
// enciphered under a new nonce as the selected device answered, and the acknowledgement
// watched for while the wait runs.
class ApplySettings
{
public:
    explicit ApplySettings(TForm1 &form) : f(form) {}

    // What the controls hold, as the record builder takes it.
    ApplyValues valuesFromControls() const;
    // Builds, sends and starts the wait's countdown. Neither a text the builder cannot
    // convert nor a failed send is reported here: no acknowledgement comes, and the wait
    // ends in the error display.
    void apply();
    // A datagram at step "7": the latest one decides.
    void receive(const QByteArray &datagram);

    // The record buffer lives for the run: octets an apply does not write keep what an
    // earlier apply wrote there.
    const RecordBuilder &builder() const { return m_builder; }

private:
    TForm1 &f;
    RecordBuilder m_builder;
};

} // namespace ktr90
