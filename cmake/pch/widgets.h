// The headers nearly every file of the screens includes, precompiled once per target.
#pragma once

#include "core.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
