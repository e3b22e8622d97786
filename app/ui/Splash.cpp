/*
 * Shows the box from the constructor, painting it and handling pending events by hand, and lets
 * Finish() block its caller in 10 ms steps until MinimumShown has passed.
 */
#include "app/ui/Splash.h"

#include "app/ui/AboutDi.h"

#include <QApplication>
#include <thread>

TSplash::TSplash() : box_(std::make_unique<TAboutDi>())
{
    box_->setModal(false);
    box_->show();
    box_->repaint();
    QApplication::processEvents();
    shown_.start();
}

TSplash::~TSplash() = default;

void TSplash::Hide()
{
    if (box_)
        box_->hide();
}

void TSplash::Finish()
{
    while (box_ && shown_.elapsed() < MinimumShown) {
        if (box_->isVisible())
            box_->repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    box_.reset();
}
