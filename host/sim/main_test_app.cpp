// quarn-sim driving the runner's own test app.
#include "runner.h"
#include "test_app.h"

int main(int argc, char** argv) {
    quarn_sim::app_adapter app;
    app.app.handler = test_app::handler;
    app.app.write_state = test_app::write_state;
    app.app.on_load = test_app::on_load;
    return quarn_sim::sim_main(argc, argv, app);
}
