#pragma once

#include <text_field.h>

// A field of the sign-in form: the shared outlined field in its neutral colours.
class AuthTextField : public TextField
{
public:
    using TextField::TextField;
};
