! Writes the golden file of the table printer's state dump (data/table_dump.txt)
! with gfortran's formatted output, so that the field widths, the format
! reversion (a format with fewer integer fields than values starting again on
! a new line) and the trailing text after the last value are Fortran's own.
!
! The state is the one the dump test builds, worked out by hand:
!   devices SCREEN (unit 6, screen, 79 x 24) and FILE (unit 21, print file,
!   131 x 60); a program heading with one extra line (3 lines);
!   T1, mode 4: headers "HEAD ONE", "HEAD TWO"; line 1: A (I, width 5,
!   explanation "Alpha"), B (DE); line 2: C (A, width 12); nomenclature "NOTE";
!   T2, mode 1: X (F, width 8, 2 decimals, column 4);
!   T3, mode 2: only started (its four default fields), still under definition.
! Field table: T1's defaults 1-4, A 5, B 6, C 7; T2's defaults 8-11, X 12;
! T3's defaults 13-16. Mode 4 puts A at 1 (width 5), B at 7 (width 10, link
! "right of" field 1 on line 1), C right-aligned at 5; table width 16. T2's
! width is 4 + 8 - 1 = 11. Text lines: 1 "HEAD ONE", 2 "HEAD TWO", 3 "Alpha",
! 4 "NOTE".
!
! Build and run from this folder:  gfortran gen_table_dump.f90 -o /tmp/gd && /tmp/gd
program gen_table_dump
  implicit none
  integer :: fld(23, 16), i, t
  integer :: tmode(3) = (/4, 1, 2/), twidth(3) = (/16, 11, 0/), nrec(3) = (/2, 1, 0/)
  integer :: defs(4, 3)
  character(len=10) :: tname(3) = (/'T1', 'T2', 'T3'/)
  character(len=60) :: fname(4) = (/'A', 'B', 'C', 'X'/)
  character(len=1310) :: text(4)
  integer, parameter :: u = 10
  integer :: empty(0)

  defs = reshape((/1, 2, 3, 4, 8, 9, 10, 11, 13, 14, 15, 16/), (/4, 3/))
  text(1) = 'HEAD ONE'
  text(2) = 'HEAD TWO'
  text(3) = 'Alpha'
  text(4) = 'NOTE'

  fld = 0
  call defaults(1)
  call defaults(8)
  call defaults(13)
  ! A: name 1, text 3, integer, width 5, value column 1
  fld(1, 5) = 1; fld(2, 5) = 3; fld(3, 5) = 1; fld(4, 5) = 5; fld(8, 5) = 1
  ! B: name 2, double, width 10 from the default, E, column 7, link 5 to 1 on line 1
  fld(1, 6) = 2; fld(3, 6) = 4; fld(4, 6) = 10; fld(5, 6) = 2; fld(8, 6) = 7
  fld(19, 6) = 5; fld(20, 6) = 1; fld(21, 6) = 1
  ! C: name 3, character, width 12, column 5
  fld(1, 7) = 3; fld(3, 7) = 3; fld(4, 7) = 12; fld(8, 7) = 5
  ! X: name 4, real, width 8, F, 2 decimals, column 4
  fld(1, 12) = 4; fld(3, 12) = 2; fld(4, 12) = 8; fld(5, 12) = 1; fld(6, 12) = 2; fld(8, 12) = 4

  open(u, file='../data/table_dump.txt', status='replace', action='write')
  write(u, '(/)')
  write(u, '(" Number of tables                         :",I8)') 3
  write(u, '(" Number of defined logical devices        :",I8)') 2
  write(u, '(" Table being defined at the moment        :",I8)') 3
  write(u, '(" Number of fields used in field buffer    :",I8)') 16
  write(u, '(" Number of names used in name buffer      :",I8)') 4
  write(u, '(" Last table used in common block          :",I8)') 3
  write(u, '(" Number of lines in program heading print :",I8)') 3
  write(u, '(" Number of lines in text buffer           :",I8)') 4

  write(u, '(/)')
  write(u, '(" The following devices have been defined:")')
  write(u, '(5X,"Device",I3,":",5I4)') 1, 0, 6, 1, 79, 24
  write(u, '(5X,"Device",I3,":",5I4)') 2, 0, 21, 0, 131, 60

  do t = 1, 3
    write(u, '(/)')
    write(u, '(" Table number:",I4," with data:",3I5)') t, tmode(t), 2, twidth(t)
  end do
  do t = 1, 3
    write(u, '(/)')
    if (t == 1) then
      write(u, '(" Table number:",I4," with the following table header lines"/1X,20I3)') t, 1, 2
    else
      write(u, '(" Table number:",I4," with the following table header lines"/1X,20I3)') t, empty
    end if
  end do
  do t = 1, 3
    write(u, '(/)')
    if (t == 1) then
      write(u, '(" Table nomenclature:",I4," with the following additional text"/1X,20I3)') t, 4
    else
      write(u, '(" Table nomenclature:",I4," with the following additional text"/1X,20I3)') t, empty
    end if
  end do
  do t = 1, 3
    write(u, '(/)')
    write(u, '(" Table number ",I4,", with the following specification:"/' // &
             '(5X,"Number of lines in record        :",I4/5X,"Pointer to default integer size  :",I4/' // &
             '5X,"Pointer to default real size     :",I4/5X,"Pointer to default character size:",I4))') &
        t, nrec(t), defs(1, t), defs(2, t), defs(3, t), defs(4, t)
    write(u, '(5X,"Wrap mode for lines (l/r):"/5X,20I3)') defs(4, t), (2, i = 1, nrec(t))
    write(u, '(5X,"Number of defined groups:",I4)') 0
  end do
  do t = 1, 3
    write(u, '(/)')
    write(u, '(" Table number:",I4,", is defined by",I4," lines with fields")') t, nrec(t)
    if (t == 1) then
      write(u, '(5X,"Fields:",15I4)') 5, 6
      write(u, '(5X,"Fields:",15I4)') 7
    else if (t == 2) then
      write(u, '(5X,"Fields:",15I4)') 12
    end if
  end do

  write(u, '(/)')
  write(u, '(" The following fields have been defined:")')
  do i = 1, 16
    write(u, '(" Fld",I3,":",23I3)') i, fld(:, i)
  end do
  write(u, '(/)')
  write(u, '(" The following table names have been specified:")')
  do t = 1, 3
    write(u, '(5X,A10)') tname(t)
  end do
  write(u, '(/)')
  write(u, '(" The following fields have been defined:")')
  do i = 1, 4
    write(u, '(5X,A60)') fname(i)
  end do
  write(u, '(/)')
  write(u, '(" The following text strings have been specified:")')
  do i = 1, 4
    write(u, '(" String number: ",I5," continued on line:",I5/1X,A1310)') i, 0, text(i)
  end do
  close(u)

contains

  ! The four default fields from entry first on: integer, real, character, double.
  subroutine defaults(first)
    integer, intent(in) :: first
    fld(3, first) = 1; fld(4, first) = 8; fld(7, first) = 2
    fld(3, first + 1) = 2; fld(4, first + 1) = 10; fld(5, first + 1) = 2; fld(6, first + 1) = 3
    fld(7, first + 1) = 2; fld(17, first + 1) = 1
    fld(3, first + 2) = 3; fld(4, first + 2) = 8; fld(7, first + 2) = 2
    fld(3, first + 3) = 4; fld(4, first + 3) = 10; fld(5, first + 3) = 2; fld(6, first + 3) = 3
    fld(7, first + 3) = 2; fld(17, first + 3) = 1
  end subroutine defaults

end program gen_table_dump
