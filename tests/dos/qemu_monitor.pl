#!/usr/bin/perl
# Sends commands to a QEMU monitor when the guest's text screen shows what
# each waits for (run_dos.sh's DOS_MONITOR): the machine is stopped while
# its screen is read, so the command lands at the state that was seen, not
# some time later.
#
#   qemu_monitor.pl SOCKET 'TEXT=>COMMAND
#   TEXT=>COMMAND'
#
# An empty TEXT sends at once. Ends when the last command is sent, or when
# QEMU goes away (the command never sent: exit 1).
use strict;
use warnings;
use IO::Socket::UNIX;
use Time::HiRes qw(sleep);

my ($path, $script) = @ARGV;
my @steps = map { [split /=>/, $_, 2] } grep { /=>/ } split /\n/, $script;

my $monitor;
for (1 .. 500) {
  $monitor = IO::Socket::UNIX->new(Peer => $path, Type => SOCK_STREAM) and last;
  sleep 0.02;
}
die "no monitor at $path\n" unless $monitor;

# Reads to the monitor's next prompt.
sub answer {
  my $got = '';
  while ($got !~ /\(qemu\) $/) {
    my $n = sysread $monitor, my $part, 65536;
    die "QEMU went away\n" unless $n;
    $got .= $part;
  }
  return $got;
}

sub ask {
  print {$monitor} "$_[0]\n";
  return answer();
}

answer();
for my $step (@steps) {
  my ($text, $command) = @$step;
  for (;;) {
    ask('stop');
    last if $text eq '';
    # The 80 x 25 cells at B800:0000, glyphs in the low bytes.
    my $dump = ask('xp /2000hx 0xb8000');
    my $screen = '';
    for my $line (grep { /^[0-9a-f]+:/ } split /\r?\n/, $dump) {
      $line =~ s/^[0-9a-f]+://;
      while ($line =~ /0x([0-9a-f]{4})/g) { $screen .= chr(hex($1) & 0xFF) }
    }
    last if index($screen, $text) >= 0;
    ask('cont');
    sleep 0.02;
  }
  # A key needs the machine running to come through its keyboard.
  ask('cont') if $command =~ /^sendkey/;
  print "sent: $command\n", ask($command);
  ask('cont');
}
