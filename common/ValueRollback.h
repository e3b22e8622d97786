#pragma once

#include <utility>

/// Gives a variable a value for the life of the guard and puts back the value it had before,
/// however the scope ends; nested guards on one variable unwind in order.
template <typename T> class TValueRollback
{
public:
    TValueRollback(T &variable, T value) : variable_(variable), saved_(variable)
    {
        variable_ = std::move(value);
    }
    ~TValueRollback() { variable_ = std::move(saved_); }
    TValueRollback(const TValueRollback &) = delete;
    TValueRollback &operator=(const TValueRollback &) = delete;

private:
    T &variable_;
    T saved_;
};
