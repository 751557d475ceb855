/*
 * Turns presses, moves and lifts into inputs for one sink, keeping the touch state in step with
 * what was sent, so two touches never overlap.
 */
#pragma once
// The pilot's one finger: where it is, whether it touches, and the input it sends.
#include "Autopilot.h"

namespace pilot {

class Finger {
  public:
    explicit Finger(InputSink sink) : sink_(std::move(sink)) {}

    bool isDown() const { return down_; }
    engine::Vec2 at() const { return at_; }

    void press(engine::Vec2 point) {
        if (down_)
            lift();
        send(Input::Kind::Down, point);
        down_ = true;
    }
    void moveTo(engine::Vec2 point) {
        // With the finger up a move is dropped and at_ stays as it was.
        if (down_)
            send(Input::Kind::Move, point);
    }
    void lift() {
        if (!down_)
            return;
        send(Input::Kind::Up, at_);
        down_ = false;
    }
    void back() {
        // An open touch gets its Up before the Back goes out.
        lift();
        sink_(Input{Input::Kind::Back, at_});
    }
    void tap(engine::Vec2 point) {
        press(point);
        lift();
    }

  private:
    void send(Input::Kind kind, engine::Vec2 point) {
        at_ = point;
        sink_(Input{kind, point});
    }

    InputSink sink_;
    bool down_ = false;
    engine::Vec2 at_;
};

}  // namespace pilot
