#pragma once

#include <QString>

// How to reach the maker of this build, as the deployment configures it.
struct ContactDetails
{
    QString developer;
    QString phone; // one text, which may hold several numbers
    QString web;
};
