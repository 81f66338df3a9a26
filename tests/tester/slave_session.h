#pragma once
#include "tests/fixtures/modbus_slave.h"

#include <QAction>
#include <gtest/gtest.h>

#include <cstdlib>

// A window fixture (`Base`, with its `main` window) connected to the simulated controller on
// a pseudo-terminal, the cable the tester lists first.
template <class Base>
class SlaveSession : public Base {
protected:
    ModbusSlave slave;

    void SetUp() override
    {
        ASSERT_TRUE(slave.Start());
        setenv("TQ527_FTDI_DEVICE", slave.Path().c_str(), 1);
        Base::SetUp();
        this->main->Connect->trigger();
        ASSERT_TRUE(this->main->Ftdi->Connected);
    }
    void TearDown() override
    {
        Base::TearDown();
        unsetenv("TQ527_FTDI_DEVICE");
    }
};
