// The one application object of the shell tests (Qt allows one per process).
#pragma once

class QApplication;

// Created on first use under the offscreen platform; lives for the run.
QApplication& TestApplication();
