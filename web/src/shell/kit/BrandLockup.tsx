import lockupUrl from "../../assets/brand-lockup.png";

export interface BrandLockupProps {
  /** Height in pixels. */
  height?: number;
}

/** The product name with its maker's name, as one image. */
export function BrandLockup({ height = 40 }: BrandLockupProps) {
  return (
    <img
      className="brand-lockup"
      src={lockupUrl}
      style={{ height }}
      alt="Pelbrook by Pelbrook Labs"
      draggable={false}
    />
  );
}
