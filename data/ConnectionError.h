#pragma once
// The four fixed messages of a failed database connection: a headline chosen
// by the kind of the client's error, then the error's class and text.

#include "core/Errors.h"

#include <exception>

// The composed error for the exception that made the connection fail.
Exception composeConnectionError(const std::exception_ptr& failure);
