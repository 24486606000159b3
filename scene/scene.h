// Entry points of the scene that GLUT calls.
#pragma once

void initGraphics();
void advanceScene();
void sceneKeyboard(unsigned char key, int x, int y);
