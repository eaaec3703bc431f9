% A Monte Carlo simulation of two thousand million samples of the margin
% M = R - S, which runs for its minute of processor time unless stopped:
% for tests that stop or follow a long analysis. Not named .jnl: the
% dialog-put check runs every .jnl file of this folder to its end.
create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 100 30
create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )
create variable m 'margin' function g r s
create event fail 'failure' single m < 0
define probability-simulation monte-carlo simulations 2000000000
select analysis-method probability-analysis monte-carlo-simulation central-normal
run probability-analysis named-event fail
