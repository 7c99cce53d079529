#pragma once
// The whole form layer, for the program's units.

#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Graphics.h"
#include "forms/TApplication.h"
#include "forms/TButton.h"
#include "forms/TForm.h"
#include "forms/TGroupBox.h"
#include "forms/TImage.h"
#include "forms/TLabel.h"
#include "forms/TMemo.h"
#include "forms/TPanel.h"
