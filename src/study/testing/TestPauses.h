#pragma once

// The waits after feedback sounds. The window keeps painting while it waits but takes no input;
// tests put a pause that returns at once.
class TestPauses
{
public:
    virtual ~TestPauses();
    // Waits `milliseconds`.
    virtual void pause(int milliseconds) = 0;
    // Waits until the quick player has ended its sound, at most `milliseconds`.
    virtual void untilQuiet(int milliseconds) = 0;
};

// The program's pauses: a local event loop that processes no user input (what arrives meanwhile
// is handled afterwards).
class EventLoopPauses : public TestPauses
{
public:
    void pause(int milliseconds) override;
    void untilQuiet(int milliseconds) override;
};
