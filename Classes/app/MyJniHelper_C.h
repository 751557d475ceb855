#pragma once
// The bridge through which the game asks the host something.

// Sends numbered requests to the host's static method "testJniMethod".
class MyJniHelper_C {
  public:
    // Call the host's testJniMethod(int) with the request id; logs whether it was found.
    void callJavaMethod(int id);
};
