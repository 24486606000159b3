// The keyboard callback: view keys first, then the scene's own commands.
#include "view/glut_header.h"

#include "animation.h"
#include "keyboard.h"
#include <tavrolin/view.h>

int applySceneKey(TrackParams &t, unsigned char key) {
    const float factor = 1.01f;
    switch (key) {
    case ' ': t.animating = !t.animating; return SCENE_KEY_TOGGLE;
    case '+': t.sphereCount += 1; break;
    case '-':
        t.sphereCount -= 1;
        if (t.sphereCount < 1) t.sphereCount = 1;
        break;
    case 'a': t.sphereRadius *= factor; break;
    case 'A': t.sphereRadius /= factor; break;
    case 'd': t.straightLength *= factor; break;
    case 'D': t.straightLength /= factor; break;
    case 'r': t.turnRadius *= factor; break;
    case 'R': t.turnRadius /= factor; break;
    case 'v': t.speed *= factor; break;
    case 'V': t.speed /= factor; break;
    default: return SCENE_KEY_IGNORED;
    }
    return SCENE_KEY_REDRAW;
}

void sceneKeyboard(unsigned char key, int x, int y) {
    if (viewKey(key, x, y)) {
        glutPostRedisplay();
        return;
    }
    switch (applySceneKey(track, key)) {
    case SCENE_KEY_REDRAW: glutPostRedisplay(); break;
    case SCENE_KEY_TOGGLE:
        // Paused means no idle callback at all, so GLUT sleeps until an event.
        glutIdleFunc(track.animating ? advanceScene : nullptr);
        break;
    }
}
