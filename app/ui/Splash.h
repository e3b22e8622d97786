#pragma once

#include <QElapsedTimer>
#include <memory>

class TAboutDi;

/// The About box shown while the program starts. It stays at least MinimumShown milliseconds,
/// measured on a monotonic clock, however quickly the start-up is done.
class TSplash
{
public:
    static constexpr int MinimumShown = 1200;

    TSplash();
    ~TSplash();

    /// Hides the box at once (it stays until Finish).
    void Hide();
    /// Waits, repainting the box, until it has been up long enough; then removes it.
    void Finish();

private:
    std::unique_ptr<TAboutDi> box_;
    QElapsedTimer shown_;
};
