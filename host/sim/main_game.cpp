// quarn-sim driving the game itself.
#include "game_app.h"
#include "runner.h"

int main(int argc, char** argv) {
    quarn_sim::app_adapter app;
    app.app = frontend::game_app();
    return quarn_sim::sim_main(argc, argv, app);
}
