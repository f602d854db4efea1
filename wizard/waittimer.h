#pragma once

namespace ktr90 {

class TForm1;

// The fixed three-second wait after a discovery or an apply request: the wait notice with
// its turning hourglass, the progress bar, and the outcome decided on the sixth tick of
// the 500 ms timer from what the receive side collected. Also the error display.
class WaitTimer
{
public:
    static constexpr int kTicks = 6;
    static constexpr int kBarStep = 20;

    explicit WaitTimer(TForm1 &form) : f(form) {}

    // Shows the notice and lets it paint before the request goes out, then the bar at 0.
    void BeginWait();
    // Starts the countdown; the caller has sent its request.
    void startCountdown();
    void TimerTimer();
    void ShowErrorDisplay();
    void errormsgClick();

private:
    void turnHourglass();
    void hideHourglass();
    void stopTimer();
    void devicesFound();
    void searchFailed();
    void settingsApplied();
    void applyFailed();

    TForm1 &f;
};

} // namespace ktr90
