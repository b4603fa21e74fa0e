#pragma once

namespace engine {

// A two-axis control (a virtual joystick). Each axis is -1..1; scripts drive
// it directly, touches through the component that implements it.
class StickInput {
 public:
  virtual ~StickInput() = default;

  virtual void setStick(float horizontal, float vertical) = 0;
  // Lets go of the stick: it returns to the centre.
  virtual void releaseStick() = 0;

 protected:
  StickInput() = default;
  StickInput(const StickInput&) = default;
  StickInput& operator=(const StickInput&) = default;
};

}  // namespace engine
