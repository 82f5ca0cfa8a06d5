#!/usr/bin/env perl
# Seeded random boards for differential_test.sh: in OUT_DIR, COUNT folders
# R001, R002, ... each with a dayroll.cfg naming ACTIVITY.LOG and a log made
# of the lines a board writes, and of the ways they go wrong: callers with
# and without "[n]", with and without "bps", other days' dates and dates
# that nearly are today's (03/02/93), lines past 132 characters with the
# date before, across or after column 132, CR LF, bare CR, LF and mixed
# line ends, control and CP437 bytes, now and then a Ctrl-Z, and logs
# larger than the DOS read buffer. The same SEED always gives the same
# bytes (our own generator, not perl's rand).
#
#   differential_logs.pl SEED COUNT OUT_DIR
use strict;
use warnings;

die "usage: $0 SEED COUNT OUT_DIR\n" unless @ARGV == 3;
my ($seed, $count, $out) = @ARGV;
die "SEED and COUNT are numbers\n" unless $seed =~ /^\d+$/ && $count =~ /^\d+$/;

# Park and Miller's minimal standard generator: integer products below
# 2^47, so exact in any perl.
my $state = $seed % 2147483646 + 1;
sub below {
  my ($n) = @_;
  $state = $state * 48271 % 2147483647;
  return int(($state - 1) / 2147483646 * $n);
}
sub chance { return below(1000) < $_[0] * 10 }  # percent
sub pick { return $_[below(scalar @_)] }

my $today = '03/02/93';
my @first = qw(JOHN MARY ROBERT LINDA DAVID SUSAN KEVIN DONNA ERIC AMY RAY AL);
my @last = ('SMITH', 'JONES', 'KLEIN', "O'BRIEN", 'VAN DYKE', 'MORENO', 'WHITE', 'NG');
my @places = ('SPRINGFIELD, IL', 'RIVERTON, WY', 'OAK PARK, IL', 'SAN ANTONIO, TX',
  'NEW CALLER', 'COLORADO SPRINGS, CO', 'BATON ROUGE, LA - EAST', 'ERIE, PA');
my @speeds = (300, 1200, 2400, 9600, 14400, 28800);
# Dates that share most of today's bytes but are not it, and a few that
# hold it inside something longer (which are of today).
my @near = ('03/02/92', '03/02/39', '03/20/93', '30/02/93', '03/03/93', '3/02/93',
  '03/2/93', '03-02-93', '03/02/9', '03.02.93', '03/02 93', '0302/93', '03/0/93',
  '03/02/930', '103/02/93', '03/02/9303/02/93');

sub other_date {
  for (;;) {
    my $d = sprintf '%02d/%02d/%02d', 1 + below(12), 1 + below(31), pick(88 .. 99, 0 .. 5);
    return $d if $d ne $today;
  }
}

sub stamp {
  my $h = below(24);
  my $m = below(60);
  my $k = below(10);
  return sprintf('%02d:%02d ', $h, $m) if $k < 7;
  return sprintf('%d:%02d ', $h, $m) if $k == 7;
  return sprintf('%02d:%02d:%02d ', $h, $m, below(60)) if $k == 8;
  return '';
}

sub caller_line {
  my ($date) = @_;
  my $line = stamp() . pick(@first) . ' ' . pick(@last);
  $line .= ' [' . (1 + below(3000)) . ']' if chance(75);
  $line .= ' - ' . pick(@places) unless chance(5);
  $line .= ' at ' . pick(@speeds) unless chance(5);
  $line .= ' bps' unless chance(15);
  $line .= ' ' . $date unless chance(3);
  $line = '[' . $line if chance(2);  # a "[" in front
  return $line;
}

sub activity {
  my $k = below(6);
  return stamp() . 'Read message area ' . (1 + below(20)) if $k == 0;
  return stamp() . 'Logoff: ' . pick(@first) . ', ' . below(60) . ' minutes' if $k == 1;
  return stamp() . 'Downloaded ZMODEM: GAMES42.ZIP' if $k == 2;
  return stamp() . 'Carrier lost at ' . pick(@speeds) . ' bps ' . (chance(50) ? $today : other_date()) if $k == 3;
  return stamp() . 'Entered message to SYSOP' if $k == 4;
  return '';
}

# A line of LENGTH characters with DATE starting at column AT (1-based).
sub long_line {
  my ($length, $at, $date) = @_;
  my $line = caller_line(other_date());
  $line .= ' ' . ('-=' x 100) while length($line) < $length;
  $line = substr($line, 0, $length);
  substr($line, $at - 1, length $date) = $date if $at - 1 + length($date) <= $length;
  return $line;
}

sub line {
  my $k = below(100);
  return caller_line($today) if $k < 18;
  return caller_line(other_date()) if $k < 43;
  return caller_line(pick(@near)) if $k < 50;
  return activity() if $k < 88;
  my $length = 133 + below(170);
  return long_line($length, pick(100 .. 140, 1 + below($length - 8)), chance(80) ? $today : pick(@near));
}

my @noise = ((map { chr } 0 .. 9, 11, 12, 14 .. 25, 27 .. 31, 127), map { chr } 128 .. 255);
sub with_noise {
  my ($line) = @_;
  for (1 .. 1 + below(3)) {
    substr($line, below(length($line) + 1), 0) = pick(@noise);
  }
  return $line;
}

my @ends = ("\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r", "\r\r\n");

sub log_text {
  my $size = below(100);
  my $lines = $size < 3 ? 0 : $size < 73 ? below(30) : $size < 91 ? 30 + below(120) : 250 + below(450);
  my $mode = below(10);  # 0-4 CR LF, 5 LF only, 6 CR only, 7-9 mixed
  my $text = '';
  for my $i (1 .. $lines) {
    my $line = line();
    $line = with_noise($line) if chance(4);
    my $end = $mode <= 4 ? "\r\n" : $mode == 5 ? "\n" : $mode == 6 ? "\r" : pick(@ends);
    $end = '' if $i == $lines && chance(20);  # the last line without its end
    $text .= $line . $end;
  }
  # A date broken by a line end.
  $text .= '10:00 CUT [1] - HERE at 2400 bps 03/0' . "\r\n" . '2/93' . "\r\n" if chance(3);
  substr($text, below(length($text) + 1), 0) = "\x1A" if chance(8);
  $text .= "\x1A" if chance(5);
  return $text;
}

sub board_name {
  my $name = '';
  my @chars = ('A' .. 'Z', '0' .. '9', ' ', ' ', '-', "'", '!', '.', map { chr } 128 .. 254);
  $name .= chars_pick(\@chars) for 1 .. below(41);
  return $name;
}
sub chars_pick { my ($c) = @_; return $c->[below(scalar @$c)] }

sub write_file {
  my ($path, $bytes) = @_;
  open my $fh, '>:raw', $path or die "$path: $!\n";
  print $fh $bytes;
  close $fh or die "$path: $!\n";
}

mkdir $out;
for my $n (1 .. $count) {
  my $dir = sprintf '%s/R%03d', $out, $n;
  mkdir $dir or die "$dir: $!\n";
  write_file("$dir/dayroll.cfg", "ACTIVITY.LOG\r\n" . board_name() . "\r\n");
  write_file("$dir/ACTIVITY.LOG", log_text());
}
